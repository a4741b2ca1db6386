// pelumbra-cli remove ID... and pelumbra-cli clear: entries leave the list. Finished files
// stay on disk unless --delete-files asks otherwise; the partial data of an unfinished
// transfer goes with its entry, as in the desktop application.
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/outputstream.h"
#include "cli/transferids.h"

#include "manager/downloadmanager.h"
#include "platform/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelumbra::cli {

namespace {

// Deletes the finished file of a completed transfer; a failure is reported and decides the
// exit status, and the entry is removed all the same.
int deleteFinishedFile(const DownloadItem &item)
{
    if (item.status != TransferStatus::Completed)
        return kDone;
    const QString path = QDir(item.destinationFolder).filePath(item.fileName);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return kDone; // already gone
    QFile file(path);
    if (info.isDir() || !file.remove()) {
        standardError().writeLine(translate("ListCommand", "The file “%1” could not be deleted: %2")
                                      .arg(path, info.isDir() ? translate("ListCommand", "it is a folder") : file.errorString()));
        return kDisk;
    }
    return kDone;
}

} // namespace

int runRemove(const CommandLine &line)
{
    DownloadManager::Services services;
    services.startQueuedTransfers = false;
    DownloadManager manager(services);

    QList<QUuid> ids;
    if (line.command == Command::Clear) {
        for (const DownloadItem &item : manager.items()) {
            if (item.status == TransferStatus::Completed || item.status == TransferStatus::Failed)
                ids.append(item.id);
        }
    } else {
        QString error;
        const std::optional<QList<QUuid>> resolved = resolveIds(manager.items(), line.arguments, &error);
        if (!resolved) {
            standardError().writeLine(error);
            return kUsage;
        }
        ids = *resolved;
    }

    int status = kDone;
    QString report;
    for (const QUuid &id : std::as_const(ids)) {
        const DownloadItem item = *manager.item(id);
        if (line.deleteFiles)
            status = std::max(status, deleteFinishedFile(item));
        report += translate("ListCommand", "Removed %1 %2").arg(shortId(id), item.fileName) + QLatin1Char('\n');
    }
    manager.remove(ids);
    if (!line.quiet) {
        if (ids.isEmpty())
            report = translate("ListCommand", "Nothing to clear: no transfer is completed or failed.") + QLatin1Char('\n');
        standardOutput().write(report);
    }
    return status;
}

} // namespace pelumbra::cli
