// Placeholder until the manager's start-up and persistence land.
#include "manager/downloadmanager.h"

#include "manager/transferrun.h"

namespace pelumbra {
DownloadManager::DownloadManager(QObject *parent) : DownloadManager(Services{}, parent) {}
DownloadManager::DownloadManager(Services services, QObject *parent) : QObject(parent), m_services(std::move(services)) {}
DownloadManager::~DownloadManager() = default;
double DownloadManager::totalSpeed() const { return 0; }
int DownloadManager::completedCount() const { return 0; }
int DownloadManager::inProgressCount() const { return 0; }
std::optional<DownloadItem> DownloadManager::item(const QUuid &) const { return std::nullopt; }
void DownloadManager::setConnectionCount(int) {}
void DownloadManager::setMaxConcurrentFiles(int) {}
void DownloadManager::setMinimumSegmentSizeMB(int) {}
void DownloadManager::setAutoResumeDownloads(bool) {}
void DownloadManager::setDestinationFolder(const QString &) {}
void DownloadManager::clearMessages() {}
QString DownloadManager::partURL(const DownloadItem &, qint64) const { return {}; }
QString DownloadManager::partFolder(const QUuid &) const { return {}; }
qint64 DownloadManager::partSize(const DownloadItem &, qint64) const { return 0; }
double DownloadManager::segmentFraction(const DownloadItem &, const ByteSpan &) const { return 0; }
} // namespace pelumbra
