/*
 * Runs pelumbra-cli as a client of the program that holds the engine, exchanging JSON messages
 * over an ipc::EngineClient. runAsClient sorts the command line: --list asks once and prints the
 * answer; remove, clear and whole-run options are refused with kInUse; everything else goes to
 * runRemoteDownloads. That function sends the links in "add" batches and gathers each link's
 * result. followToEnd then sends "follow" and copies each update into a Followed snapshot, which a
 * ProgressView reads through lambdas. The wait ends when no watched transfer waits or runs, when
 * the connection drops, or on Ctrl-C.
 */
#include "cli/remotecommands.h"

#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/downloadsession.h"
#include "cli/exitstatus.h"
#include "cli/interruptwatcher.h"
#include "cli/outputstream.h"
#include "cli/progressview.h"
#include "cli/transferids.h"
#include "ipc/engineclaim.h"
#include "ipc/remoteitems.h"
#include "model/listcodec.h"
#include "model/transfererror.h"
#include "platform/language.h"

#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace pelumbra::cli {

namespace {

// ask waits at most 30 s for each answer.
constexpr int kAnswerTimeoutMs = 30000;

// Builds "PROGRAM (process PID)" from the claim's owner object, which is how every message here
// names the running program.
QString ownerName(const ipc::EngineClaim &claim)
{
    return translate("RemoteCommand", "%1 (process %2)")
        .arg(claim.owner.value(QStringLiteral("program")).toString(),
             QString::number(claim.owner.value(QStringLiteral("pid")).toInteger()));
}

// The answer to one request, or none after printing why there is none.
std::optional<QJsonObject> ask(ipc::EngineClient &client, const QJsonObject &request)
{
    // A failed send leaves `answer` empty, so a send failure and a timeout both print
    // client.error().
    std::optional<QJsonObject> answer;
    if (client.send(request))
        answer = client.waitForMessage(kAnswerTimeoutMs);
    if (!answer) {
        standardError().writeLine(client.error());
        return std::nullopt;
    }
    // The owner answers a refused request with type "error". Its text is printed and the caller
    // gets none, the same as for a lost connection.
    if (answer->value(QStringLiteral("type")).toString() == QLatin1String("error")) {
        standardError().writeLine(answer->value(QStringLiteral("error")).toString());
        return std::nullopt;
    }
    return answer;
}

int runRemoteList(ipc::EngineClient &client, const CommandLine &line)
{
    // Any failure of the exchange exits with kInUse. An answer that carries no items prints an
    // empty list.
    const std::optional<QJsonObject> answer = ask(client, ipc::message(QStringLiteral("list")));
    if (!answer)
        return kInUse;
    return printList(ipc::itemsOf(*answer).value_or(QList<DownloadItem>()), line.json);
}

// These three statuses keep the follow going; any other status counts as ended.
bool isWaitingOrRunning(const DownloadItem &item)
{
    return item.status == TransferStatus::Queued || item.status == TransferStatus::Checking
        || item.status == TransferStatus::Downloading;
}

// The owner's latest report on the followed transfers.
struct Followed
{
    QList<DownloadItem> items;
    // Rebuilt from each update's "joining" array of UUID texts.
    QSet<QUuid> joining;
    QHash<QUuid, double> joined;   // how far the join is
    QHash<QUuid, double> verified; // how far the checksum check is
};

// A missing entry gives none rather than 0, so the view shows no share at all for that transfer.
std::optional<double> fractionOf(const QHash<QUuid, double> &fractions, const QUuid &id)
{
    const auto found = fractions.constFind(id);
    return found == fractions.constEnd() ? std::nullopt : std::optional(*found);
}

// Reads an object that maps an id to a fraction. Values that are not numbers are skipped, and a
// key that is not a UUID becomes the null id.
QHash<QUuid, double> fractions(const QJsonValue &value)
{
    QHash<QUuid, double> read;
    const QJsonObject object = value.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (entry.value().isDouble())
            read.insert(QUuid::fromString(entry.key()), entry.value().toDouble());
    }
    return read;
}

// Follows the transfers until none of them waits or runs; the exit status as for a run of
// its own.
int followToEnd(ipc::EngineClaim &claim, const QList<QUuid> &watched, const CommandLine &line)
{
    ipc::EngineClient &client = *claim.client;
    QJsonArray ids;
    for (const QUuid &id : watched)
        ids.append(uuidText(id));
    // The follow request lists the watched ids as UUID text; from then on the owner sends its
    // reports as messages.
    QJsonObject follow = ipc::message(QStringLiteral("follow"));
    follow.insert(QStringLiteral("ids"), ids);
    if (!client.send(follow)) {
        standardError().writeLine(client.error());
        return kInUse;
    }

    Followed followed;
    OutputStream &progress = line.printPath ? standardError() : standardOutput();
    // The view reads `followed` through these lambdas on each redraw, so it always shows the last
    // update. `followed` is declared before `view` and so outlives it.
    ProgressView view(ProgressView::Source{[&followed] { return followed.items; },
                                           [&followed](const QUuid &id) { return followed.joining.contains(id); },
                                           [&followed](const QUuid &id) { return fractionOf(followed.joined, id); },
                                           [&followed](const QUuid &id) { return fractionOf(followed.verified, id); }},
                      progress, line.quiet ? ProgressView::Mode::Silent : ProgressView::modeFor(progress));
    const Reporting reporting{line.quiet, line.printPath};
    // Ids whose end has already been told, so that each ending or removal is printed once even
    // though every update repeats the whole list.
    QSet<QUuid> reported;
    QEventLoop loop;
    // Set only by a lost connection or by Ctrl-C; otherwise the status comes from the final states
    // of the items.
    std::optional<int> status;
    QObject::connect(&client, &ipc::EngineClient::messageReceived, &loop, [&](const QJsonObject &message) {
        // Messages without items are ignored, and the last snapshot stays in place.
        const std::optional<QList<DownloadItem>> update = ipc::itemsOf(message);
        if (!update)
            return;
        // Each update replaces the whole snapshot: joining, joined and verified are rebuilt, not
        // merged, so a transfer left out of them shows no join or check.
        followed.items = *update;
        followed.joining.clear();
        for (const QJsonValue &id : message.value(QStringLiteral("joining")).toArray())
            followed.joining.insert(QUuid::fromString(id.toString()));
        followed.joined = fractions(message.value(QStringLiteral("joined")));
        followed.verified = fractions(message.value(QStringLiteral("verified")));
        bool going = false;
        QSet<QUuid> present;
        for (const DownloadItem &item : std::as_const(followed.items)) {
            // The id is marked only when announceEnding reports that it announced something, so a
            // transfer that is still running is checked again on the next update.
            if (!reported.contains(item.id) && announceEnding(view, item, reporting))
                reported.insert(item.id);
            going = going || isWaitingOrRunning(item);
            present.insert(item.id);
        }
        // A transfer removed in the running program (its window, say) ends here too.
        for (const QUuid &id : watched) {
            // A watched id that is absent from the update and has not been announced was taken off
            // the owner's list.
            if (!present.contains(id) && !reported.contains(id)) {
                view.announce(translate("RemoteCommand", "Transfer %1 was removed from the list in %2.")
                                  .arg(shortId(id), ownerName(claim)),
                              &standardError());
                reported.insert(id);
            }
        }
        // The first update in which no item waits or runs ends the follow. For example, one
        // Completed and one Downloading transfer keep it going; once the second becomes Failed,
        // the loop quits.
        if (!going)
            loop.quit();
    });
    QObject::connect(&client, &ipc::EngineClient::disconnected, &loop, [&](const QString &reason) {
        view.announce(translate("RemoteCommand", "Lost the connection to %1: %2").arg(ownerName(claim), reason),
                      &standardError());
        status = kFailed;
        loop.quit();
    });
    // Ctrl-C only ends this loop; nothing is sent to the owner, so its transfers carry on.
    InterruptWatcher watcher;
    QObject::connect(&watcher, &InterruptWatcher::interrupted, &loop, [&] {
        view.announce(translate("RemoteCommand",
                                "Stopped following: the transfers go on in %1. See them with pelumbra-cli --list.")
                          .arg(ownerName(claim)),
                      &standardError());
        status = kInterrupted;
        loop.quit();
    });
    // Reading starts after the three handlers are connected, and the first redraw shows the view
    // before any update arrives.
    client.startReading();
    view.redraw();
    loop.exec();
    // The live lines are cleared before the caller prints anything further.
    view.close();
    // A lost connection or an interrupt decides the status; otherwise endStatus judges the last
    // snapshot of the watched ids.
    return status.value_or(endStatus(followed.items, watched));
}

int runRemoteDownloads(ipc::EngineClaim &claim, const CommandLine &line)
{
    QString error;
    // An unusable link list or input file is a usage error, reported before anything is sent to
    // the owner.
    const std::optional<QStringList> links = linksToDownload(line, &error);
    if (!links) {
        standardError().writeLine(error);
        return kUsage;
    }
    if (line.maxFiles) {
        // The number of files at once is the running program's setting, for all its transfers.
        standardError().writeLine(translate("RemoteCommand",
                                            "%1 runs the transfers with its own settings, so -j cannot apply. Leave "
                                            "it out, or quit that program first.")
                                      .arg(ownerName(claim)));
        return kUsage;
    }

    // The links in batches the owner takes (a long input file), each placed after the last one
    // so that the queue keeps the order given; --resume with the last batch.
    const QJsonObject choices = ListCodec::encodeChoices(choicesOf(line));
    QJsonArray results;
    // `placed` counts the links the owner accepted, meaning the results that carry an id. It goes
    // out as "at", so each batch lands after the one before it. For example, a first batch of 100
    // links with 98 accepted makes the next batch start at 98.
    int placed = 0;
    qsizetype next = 0;
    // The loop always runs at least once, so with no links a single empty batch still carries the
    // --resume request.
    do {
        QJsonArray batch;
        qint64 bytes = 0;
        // A batch closes at kMaxLinksPerAdd links, or once the estimate reaches half of
        // kMaxRequestBytes. The estimate is checked before each entry is added, so every batch
        // takes at least one link and may pass the estimate by one entry.
        for (; next < links->size() && batch.size() < ipc::kMaxLinksPerAdd && bytes < ipc::kMaxRequestBytes / 2; ++next) {
            QJsonObject entry{{QStringLiteral("url"), links->at(next)}};
            if (!choices.isEmpty())
                entry.insert(QStringLiteral("choices"), choices);
            // What the link's requests carry travels with it (the cookies file is read here).
            const QJsonObject site = ipc::siteObject(line.transfer.siteFor(links->at(next)));
            for (auto field = site.begin(); field != site.end(); ++field)
                entry.insert(field.key(), field.value());
            // A link of 40 characters counts as 40 × 3 + 64 = 184 bytes, before its site fields
            // are added.
            bytes += links->at(next).size() * 3 + 64; // the UTF-8 bytes of a link at most, and the keys
            bytes += QJsonDocument(site).toJson(QJsonDocument::Compact).size();
            batch.append(entry);
        }
        QJsonObject request = ipc::message(QStringLiteral("add"));
        request.insert(QStringLiteral("links"), batch);
        request.insert(QStringLiteral("at"), placed);
        request.insert(QStringLiteral("resumeUnfinished"), true);
        // Only the last batch asks for --resume, so it is requested once, after every link is in.
        request.insert(QStringLiteral("resumeAll"), line.resumeAll && next == links->size());
        // A failed batch ends the run with kInUse; batches sent earlier are not withdrawn.
        const std::optional<QJsonObject> answer = ask(*claim.client, request);
        if (!answer)
            return kInUse;
        // Results are kept in the order the owner gave them, batch after batch.
        for (const QJsonValue &result : answer->value(QStringLiteral("results")).toArray()) {
            results.append(result);
            placed += result.toObject().contains(QStringLiteral("id")) ? 1 : 0;
        }
    } while (next < links->size());

    // Reports of hand-offs go to stdout, unless it carries the paths or --quiet asks for silence.
    OutputStream &infos = line.printPath ? standardError() : standardOutput();
    if (!line.quiet) {
        for (const QString &note : line.transfer.siteNotes(*links))
            standardError().writeLine(note);
        infos.writeLine(translate("RemoteCommand", "Handed to %1.").arg(ownerName(claim)));
    }
    QList<QUuid> watched;
    int intakeStatus = kDone;
    // Each result is sorted: an id is followed (once, even if repeated), an error raises the
    // status, and an info line is printed unless --quiet.
    for (const QJsonValue &value : std::as_const(results)) {
        const QJsonObject result = value.toObject();
        const QUuid id = QUuid::fromString(result.value(QStringLiteral("id")).toString());
        if (!id.isNull()) {
            if (!watched.contains(id))
                watched.append(id);
        } else if (result.contains(QStringLiteral("error"))) {
            // As for a run of its own: a refused link is a usage error, an unreachable client a failure.
            const QString text = result.value(QStringLiteral("error")).toString();
            standardError().writeLine(text);
            // An unsupported URL counts as a usage error and any other refusal as a failure;
            // std::max keeps the larger code across all links.
            intakeStatus = std::max<int>(intakeStatus, text == TransferError::unsupportedURL().errorDescription() ? kUsage : kFailed);
        } else if (result.contains(QStringLiteral("info")) && !line.quiet) {
            infos.writeLine(result.value(QStringLiteral("info")).toString());
        }
    }
    // When no link was taken, there is nothing to follow and the intake status stands.
    if (watched.isEmpty())
        return intakeStatus;
    const int status = followToEnd(claim, watched, line);
    // An interrupt is returned as it is, so errors from the intake cannot replace it.
    if (status == kInterrupted)
        return status;
    return std::max(status, intakeStatus);
}

} // namespace

int runAsClient(ipc::EngineClaim &claim, const CommandLine &line)
{
    switch (line.command) {
    case Command::List:
        return runRemoteList(*claim.client, line);
    // Both commands need the list to themselves, which the running owner holds.
    case Command::Remove:
    case Command::Clear:
        standardError().writeLine(translate("RemoteCommand",
                                            "%1 uses the list right now: entries can be removed once it has ended, "
                                            "or in the desktop application's window.")
                                      .arg(ownerName(claim)));
        return kInUse;
    default:
        // What holds for the whole run cannot be handed to a program that is downloading already.
        if (line.transfer.caCertificate || line.transfer.proxy || line.transfer.totalLimitRate
            || line.transfer.relinkId) {
            standardError().writeLine(translate("RemoteCommand",
                                                "%1 is downloading right now: --ca-certificate, --proxy, --no-proxy, "
                                                "--total-limit-rate and --relink apply once it has ended (or use its "
                                                "settings and row menu).")
                                          .arg(ownerName(claim)));
            return kInUse;
        }
        // Links, --resume and the remaining commands are handed to the owner.
        return runRemoteDownloads(claim, line);
    }
}

} // namespace pelumbra::cli
