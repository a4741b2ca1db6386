#include "cli/remotecommands.h"

#include "cli/commands.h"
#include "cli/downloadoptions.h"
#include "cli/downloadsession.h"
#include "cli/interruptwatcher.h"
#include "cli/progressview.h"
#include "ipc/engineclaim.h"
#include "ipc/remoteitems.h"
#include "platform/language.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QSet>
#include <QTextStream>

#include <unistd.h>

namespace pelumbra::cli {

namespace {

constexpr int kAnswerTimeoutMs = 30000;
constexpr int kUsageError = 2;
constexpr int kUnavailable = 3;

QString ownerName(const ipc::EngineClaim &claim)
{
    return translate("RemoteCommand", "%1 (process %2)")
        .arg(claim.owner.value(QStringLiteral("program")).toString(),
             QString::number(claim.owner.value(QStringLiteral("pid")).toInteger()));
}

// The answer to one request, or none after printing why there is none.
std::optional<QJsonObject> ask(ipc::EngineClient &client, const QJsonObject &request)
{
    std::optional<QJsonObject> answer;
    if (client.send(request))
        answer = client.waitForMessage(kAnswerTimeoutMs);
    if (answer && answer->value(QStringLiteral("type")).toString() == QLatin1String("error")) {
        QTextStream(stderr) << answer->value(QStringLiteral("error")).toString() << Qt::endl;
        return std::nullopt;
    }
    if (!answer)
        QTextStream(stderr) << client.error() << Qt::endl;
    return answer;
}

int runRemoteList(ipc::EngineClient &client, const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        QTextStream(stderr) << translate("ListCommand", "--list takes no arguments.") << '\n';
        return kUsageError;
    }
    const std::optional<QJsonObject> answer = ask(client, ipc::message(QStringLiteral("list")));
    if (!answer)
        return kUnavailable;
    return printList(ipc::itemsOf(*answer).value_or(QList<DownloadItem>()));
}

bool hasEngineSettings(const DownloadOptions &options)
{
    return options.connections || options.outputFolder || options.maxFiles || options.minSplitMB;
}

bool isWaitingOrRunning(const DownloadItem &item)
{
    return item.status == TransferStatus::Queued || item.status == TransferStatus::Checking
        || item.status == TransferStatus::Downloading;
}

// Follows the transfers until none of them waits or runs; the exit status as for a run of
// its own.
int followToEnd(ipc::EngineClaim &claim, const QList<QUuid> &watched)
{
    ipc::EngineClient &client = *claim.client;
    QJsonArray ids;
    for (const QUuid &id : watched)
        ids.append(uuidText(id));
    QJsonObject follow = ipc::message(QStringLiteral("follow"));
    follow.insert(QStringLiteral("ids"), ids);
    if (!client.send(follow)) {
        QTextStream(stderr) << client.error() << Qt::endl;
        return kUnavailable;
    }

    QList<DownloadItem> items;
    ProgressView view([&items] { return items; }, ::isatty(STDOUT_FILENO) == 1);
    QSet<QUuid> reported;
    QEventLoop loop;
    int status = -1;
    QObject::connect(&client, &ipc::EngineClient::messageReceived, &loop, [&](const QJsonObject &message) {
        const std::optional<QList<DownloadItem>> update = ipc::itemsOf(message);
        if (!update)
            return;
        items = *update;
        bool going = false;
        for (const DownloadItem &item : std::as_const(items)) {
            if (!reported.contains(item.id) && announceEnding(view, item))
                reported.insert(item.id);
            going = going || isWaitingOrRunning(item);
        }
        if (!going)
            loop.quit();
    });
    QObject::connect(&client, &ipc::EngineClient::disconnected, &loop, [&](const QString &reason) {
        view.announce(translate("RemoteCommand", "Lost the connection to %1: %2").arg(ownerName(claim), reason), true);
        status = 1;
        loop.quit();
    });
    InterruptWatcher watcher;
    QObject::connect(&watcher, &InterruptWatcher::interrupted, &loop, [&] {
        view.announce(translate("RemoteCommand",
                                "Stopped following: the transfers go on in %1. See them with pelumbra-cli --list.")
                          .arg(ownerName(claim)),
                      true);
        status = kInterruptedStatus;
        loop.quit();
    });
    client.startReading();
    loop.exec();
    view.close();
    if (status >= 0)
        return status;
    for (const QUuid &id : watched) {
        const auto it = std::find_if(items.cbegin(), items.cend(), [&](const DownloadItem &item) { return item.id == id; });
        if (it == items.cend() || it->status != TransferStatus::Completed)
            return 1;
    }
    return 0;
}

int runRemoteDownloads(ipc::EngineClaim &claim, const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    int finished = 0;
    const std::optional<DownloadOptions> options = downloadOptionsToRun(arguments, &finished);
    if (!options)
        return finished;
    if (hasEngineSettings(*options)) {
        err << translate("RemoteCommand",
                         "%1 runs the transfers with its own settings, so -c, -d, -j and --min-split-mb "
                         "cannot apply. Leave them out, or quit that program first.")
                   .arg(ownerName(claim))
            << Qt::endl;
        return kUsageError;
    }

    QJsonArray links;
    for (const QString &link : options->links)
        links.append(QJsonObject{{QStringLiteral("url"), link}});
    QJsonObject request = ipc::message(QStringLiteral("add"));
    request.insert(QStringLiteral("links"), links);
    request.insert(QStringLiteral("resumeUnfinished"), true);
    request.insert(QStringLiteral("resumeAll"), options->resumeAll);
    const std::optional<QJsonObject> answer = ask(*claim.client, request);
    if (!answer)
        return kUnavailable;

    out << translate("RemoteCommand", "Handed to %1.").arg(ownerName(claim)) << Qt::endl;
    QList<QUuid> watched;
    int intakeStatus = 0;
    for (const QJsonValue &value : answer->value(QStringLiteral("results")).toArray()) {
        const QJsonObject result = value.toObject();
        const QUuid id = QUuid::fromString(result.value(QStringLiteral("id")).toString());
        if (!id.isNull()) {
            if (!watched.contains(id))
                watched.append(id);
        } else if (result.contains(QStringLiteral("error"))) {
            err << result.value(QStringLiteral("error")).toString() << Qt::endl;
            intakeStatus = std::max(intakeStatus, 2);
        } else if (result.contains(QStringLiteral("info"))) {
            out << result.value(QStringLiteral("info")).toString() << Qt::endl;
        }
    }
    if (watched.isEmpty())
        return intakeStatus;
    const int status = followToEnd(claim, watched);
    if (status == kInterruptedStatus)
        return status;
    return std::max(status, intakeStatus);
}

} // namespace

int runAsClient(ipc::EngineClaim &claim, const QStringList &arguments)
{
    if (arguments.value(0) == QLatin1String("--list"))
        return runRemoteList(*claim.client, arguments.mid(1));
    return runRemoteDownloads(claim, arguments);
}

} // namespace pelumbra::cli
