// Placeholder: adding links and naming files.
#include "manager/downloadmanager.h"

namespace pelumbra {
void DownloadManager::add(const QString &) {}
QString DownloadManager::safeFileName(const QString &name) { return name; }
QString DownloadManager::uniqueName(const QString &name, const QString &, std::optional<QUuid>) const { return name; }
std::optional<QString> DownloadManager::localTorrentURL(const QString &) const { return std::nullopt; }
} // namespace pelumbra
