// pelumbra-cli --list: the list as the application sees it after its start-up (statuses
// repaired, bytes recounted from the part files), one line per transfer:
//     6F1C2A3B  Paused     1.2 kB / 5 kB  https://host/movie.mkv
//     0A2B4C6D  Completed  42 B           /home/me/Downloads/done.pdf
// A finished transfer shows its file, any other its link. --json gives the same for scripts,
// with the connections a running transfer has open and why fewer than it asked for.
// While another Pelumbra program owns the engine, that program's live list is shown.
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/outputstream.h"
#include "cli/terminalformat.h"
#include "cli/transferids.h"

#include "manager/downloadmanager.h"
#include "platform/language.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace pelumbra::cli {

namespace {

QString padded(const QString &text, int width)
{
    return text + QString(std::max(0, width - displayWidth(text)), QLatin1Char(' '));
}

QString sizeColumn(const DownloadItem &item)
{
    if (item.status == TransferStatus::Completed)
        return formatBytes(item.receivedBytes);
    const QString total = item.totalBytes ? formatBytes(*item.totalBytes) : QStringLiteral("?");
    return formatBytes(item.receivedBytes) + QStringLiteral(" / ") + total;
}

QString filePath(const DownloadItem &item)
{
    return QDir(item.destinationFolder).filePath(item.fileName);
}

// Links may carry a password: the list shows them without it.
QString withoutPassword(const QString &link)
{
    const QUrl url(link);
    return url.isValid() && !url.password().isEmpty() ? url.toString(QUrl::RemovePassword | QUrl::FullyEncoded) : link;
}

QString shownLink(const DownloadItem &item)
{
    return withoutPassword(item.sourceURL);
}

QJsonObject jsonRecord(const DownloadItem &item)
{
    QJsonObject object{
        {QStringLiteral("id"), uuidText(item.id)},
        {QStringLiteral("shortId"), shortId(item.id)},
        {QStringLiteral("status"), rawValue(item.status)},
        {QStringLiteral("label"), label(item.status)},
        {QStringLiteral("url"), shownLink(item)},
        // Where the link led (after its redirects): the address the file comes from.
        {QStringLiteral("resolvedUrl"), item.resolvedURL ? QJsonValue(withoutPassword(*item.resolvedURL)) : QJsonValue()},
        {QStringLiteral("fileName"), item.fileName},
        {QStringLiteral("path"), filePath(item)},
        {QStringLiteral("receivedBytes"), item.receivedBytes},
        {QStringLiteral("totalBytes"), item.totalBytes ? QJsonValue(*item.totalBytes) : QJsonValue()},
        {QStringLiteral("error"), item.errorMessage ? QJsonValue(*item.errorMessage) : QJsonValue()},
    };
    // The TCP connections open now (0 unless it runs), the number asked for, and why fewer.
    const ConnectionUse use = connectionUse(item);
    QJsonValue fewer;
    if (use.fewer == ConnectionUse::Fewer::ServerLimit)
        fewer = QStringLiteral("serverLimit");
    else if (use.fewer == ConnectionUse::Fewer::SmallFile)
        fewer = QStringLiteral("smallFile");
    object.insert(QStringLiteral("openConnections"), use.live ? use.open : 0);
    object.insert(QStringLiteral("connectionCount"), item.connectionCount);
    object.insert(QStringLiteral("connectionCeiling"),
                  use.live && item.connectionCeiling ? QJsonValue(*item.connectionCeiling) : QJsonValue());
    object.insert(QStringLiteral("fewerConnections"), fewer);
    // The wait for a new attempt, while the transfer is in one.
    object.insert(QStringLiteral("retry"), item.retry ? QJsonValue(retryNoteObject(*item.retry)) : QJsonValue());
    return object;
}

} // namespace

int runList(const CommandLine &line)
{
    // The same start-up as the application, but a look only: nothing is started, so the
    // list file is left exactly as it was.
    DownloadManager::Services services;
    services.startQueuedTransfers = false;
    const DownloadManager manager(services);
    // An empty list because the stored one could not be read is not "No transfers." alone.
    const std::optional<QString> problem = manager.listReadProblem();
    if (problem)
        standardError().writeLine(*problem);
    const int printed = printList(manager.items(), line.json);
    return problem ? int(kFailed) : printed;
}

int printList(const QList<DownloadItem> &items, bool json)
{
    OutputStream &out = standardOutput();
    if (json) {
        QJsonArray array;
        for (const DownloadItem &item : items)
            array.append(jsonRecord(item));
        out.write(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return kDone;
    }
    if (items.isEmpty()) {
        out.writeLine(translate("ListCommand", "No transfers."));
        return kDone;
    }
    int labelWidth = 0;
    int sizeWidth = 0;
    for (const DownloadItem &item : items) {
        labelWidth = std::max(labelWidth, displayWidth(label(item.status)));
        sizeWidth = std::max(sizeWidth, displayWidth(sizeColumn(item)));
    }
    QString text;
    for (const DownloadItem &item : items) {
        text += shortId(item.id) + QStringLiteral("  ") + padded(label(item.status), labelWidth) + QStringLiteral("  ")
            + padded(sizeColumn(item), sizeWidth) + QStringLiteral("  ")
            + (item.status == TransferStatus::Completed ? filePath(item) : shownLink(item)) + QLatin1Char('\n');
    }
    out.write(text);
    return kDone;
}

} // namespace pelumbra::cli
