// Placeholder: handing P2P links to external clients.
#include "manager/downloadmanager.h"

namespace pelumbra {
std::optional<P2PLinkKind> DownloadManager::p2pKind(const QUrl &) { return std::nullopt; }
std::optional<QString> DownloadManager::installedAMuleURL() const { return std::nullopt; }
void DownloadManager::handoffP2PLink(const QUrl &, P2PLinkKind) {}
void DownloadManager::revealInFolder(const QUuid &) {}
} // namespace pelumbra
