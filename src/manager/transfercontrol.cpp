// Placeholder: queue and transfer control, execution and progress.
#include "manager/downloadmanager.h"
#include "manager/transferrun.h"

namespace pelumbra {
// Every member defined here has an empty body, so a call returns at once and leaves the queue, the
// records and any run as they were.
void DownloadManager::pumpQueue() {}
void DownloadManager::launch(const QUuid &) {}
void DownloadManager::execute(const QUuid &) {}
void DownloadManager::pause(const QUuid &) {}
void DownloadManager::resume(const QUuid &) {}
void DownloadManager::remove(const QList<QUuid> &) {}
void DownloadManager::cancelDownloads(const QList<QUuid> &) {}
void DownloadManager::recordProgress(const QUuid &, qint64, qint64) {}
} // namespace pelumbra
