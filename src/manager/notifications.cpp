// Placeholder: completion notifications.
#include "manager/downloadmanager.h"

namespace pelumbra {
void DownloadManager::setCompletionNotificationsEnabled(bool) {}
void DownloadManager::postCompletionNotification(const DownloadItem &) {}
} // namespace pelumbra
