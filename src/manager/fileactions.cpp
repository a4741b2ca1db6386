// Opening a finished file, and showing it in its folder with a result the window can tell.
#include "manager/downloadmanager.h"

#include "platform/workspace.h"

#include <QDir>
#include <QUrl>

namespace pelumbra {

namespace {

// Uses the workspace set in the services when there is one, and otherwise
// platform::systemWorkspace(), so both file actions go through the same interface.
std::shared_ptr<platform::Workspace> workspaceFor(const DownloadManager::Services &services)
{
    return services.workspace ? services.workspace : platform::systemWorkspace();
}

// Joins the destination folder with the record's current file name, which complete() sets to the
// name the finished file was actually placed under.
QString finishedPath(const DownloadItem &record)
{
    return QDir(record.destinationFolder).filePath(record.fileName);
}

} // namespace

FileActionOutcome DownloadManager::openFinishedFile(const QUuid &id)
{
    const std::optional<DownloadItem> record = item(id);
    // An unknown id or any status other than Completed gives NoFile without asking the workspace
    // anything.
    if (!record || record->status != TransferStatus::Completed)
        return FileActionOutcome::NoFile;
    const std::shared_ptr<platform::Workspace> workspace = workspaceFor(m_services);
    const QString path = finishedPath(*record);
    if (!workspace->fileExists(path))
        return FileActionOutcome::NoFile;
    // Failed, unlike NoFile, means the file exists but the workspace would not open its file URL.
    return workspace->open(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)) ? FileActionOutcome::Done
                                                                                   : FileActionOutcome::Failed;
}

FileActionOutcome DownloadManager::showFinishedFile(const QUuid &id)
{
    const std::optional<DownloadItem> record = item(id);
    // Unlike opening, there is no status check, so the file of any known record can be revealed if
    // it is on disk.
    if (!record)
        return FileActionOutcome::NoFile;
    const std::shared_ptr<platform::Workspace> workspace = workspaceFor(m_services);
    const QString path = finishedPath(*record);
    if (workspace->fileExists(path)) {
        workspace->reveal(path);
        return FileActionOutcome::Done;
    }
    // The file was moved away: its folder is the next best thing.
    if (!workspace->fileExists(record->destinationFolder))
        return FileActionOutcome::NoFile;
    // FolderOpened tells the window that only the folder was shown, not the file itself.
    return workspace->open(QUrl::fromLocalFile(record->destinationFolder).toString(QUrl::FullyEncoded))
        ? FileActionOutcome::FolderOpened
        : FileActionOutcome::Failed;
}

} // namespace pelumbra
