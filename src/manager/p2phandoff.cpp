// Peer-to-peer links are not downloaded here: they are handed to an installed client.
#include "manager/downloadmanager.h"

#include "platform/language.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

namespace pelumbra {

namespace {

// The eD2k client's executable: the system's first, then the user's own.
const QString kSystemAMule = QStringLiteral("/usr/bin/amule");
const QString kHomeAMule = QStringLiteral("/.local/bin/amule");

std::shared_ptr<platform::Workspace> workspaceOf(const DownloadManager::Services &services)
{
    return services.workspace ? services.workspace : platform::systemWorkspace();
}

bool carriesEd2kHash(const QUrl &magnet)
{
    const QUrlQuery query(magnet);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name.toLower() != QLatin1String("xt") || value.isEmpty())
            continue;
        const QString lowered = value.toLower();
        if (lowered.startsWith(QLatin1String("urn:ed2k:")) || lowered.startsWith(QLatin1String("urn:ed2khash:")))
            return true;
    }
    return false;
}

QString sentMessage(P2PLinkKind kind)
{
    return kind == P2PLinkKind::BitTorrent
        ? translate("P2PHandoff", "Link sent to your default BitTorrent client. Track its progress there.")
        : translate("P2PHandoff", "Link sent to your default eD2k client. Track its progress there.");
}

QString noClientMessage(P2PLinkKind kind)
{
    return kind == P2PLinkKind::BitTorrent
        ? translate("P2PHandoff",
                    "No BitTorrent client was found. Install Transmission or qBittorrent and set it as the "
                    "default for magnet links or .torrent files.")
        : translate("P2PHandoff", "No eD2k client was found. Install aMule, then add the link again.");
}

} // namespace

std::optional<P2PLinkKind> DownloadManager::p2pKind(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty())
        return std::nullopt;
    if (scheme == QLatin1String("ed2k"))
        return P2PLinkKind::Ed2k;
    if (scheme == QLatin1String("magnet"))
        return carriesEd2kHash(url) ? P2PLinkKind::Ed2k : P2PLinkKind::BitTorrent;
    if (scheme == QLatin1String("bt") || scheme == QLatin1String("bittorrent"))
        return P2PLinkKind::BitTorrent;
    if (scheme == QLatin1String("file") && QFileInfo(url.path()).suffix().toLower() == QLatin1String("torrent"))
        return P2PLinkKind::BitTorrent;
    return std::nullopt;
}

std::optional<QString> DownloadManager::installedAMuleURL() const
{
    const std::shared_ptr<platform::Workspace> workspace = workspaceOf(m_services);
    for (const QString &candidate : {kSystemAMule, workspace->homeFolder() + kHomeAMule}) {
        if (workspace->fileExists(candidate))
            return candidate;
    }
    return std::nullopt;
}

void DownloadManager::handoffP2PLink(const QUrl &url, P2PLinkKind kind)
{
    handoffP2PLink(url.toString(QUrl::FullyEncoded), kind);
}

void DownloadManager::handoffP2PLink(const QString &link, P2PLinkKind kind)
{
    const std::shared_ptr<platform::Workspace> workspace = workspaceOf(m_services);
    setLastError(QString());
    setLastInfo(QString());

    if (kind == P2PLinkKind::BitTorrent) {
        // The eD2k client registers for magnet links too, but cannot fetch BitTorrent ones.
        const std::optional<QString> application = workspace->defaultApplicationFor(link);
        if (application && application->toLower().contains(QLatin1String("amule"))) {
            setLastError(translate("P2PHandoff",
                                   "Your default magnet app is aMule, which only handles eD2k magnets. Set "
                                   "Transmission or qBittorrent as the default magnet app."));
            setLastInfo(QString());
            return;
        }
    } else if (const std::optional<QString> amule = installedAMuleURL()) {
        // The client is started with the link as its one argument; the outcome arrives later
        // on any thread and is reported on the main thread if this manager still exists.
        QPointer<DownloadManager> self(this);
        workspace->launch(*amule, {link}, [self](std::optional<QString> error) {
            QCoreApplication *application = QCoreApplication::instance();
            if (!application)
                return;
            QMetaObject::invokeMethod(
                application,
                [self, failed = error.has_value()] {
                    if (!self)
                        return;
                    if (failed) {
                        self->setLastError(translate("P2PHandoff",
                                                     "Could not open aMule. Check that it is installed correctly."));
                        self->setLastInfo(QString());
                    } else {
                        self->setLastInfo(translate("P2PHandoff", "Link sent to aMule. Track its progress in aMule."));
                    }
                },
                Qt::QueuedConnection);
        });
        return;
    }

    if (workspace->open(link)) {
        setLastInfo(sentMessage(kind));
    } else {
        setLastError(noClientMessage(kind));
        setLastInfo(QString());
    }
}

void DownloadManager::revealInFolder(const QUuid &id)
{
    const std::optional<DownloadItem> record = item(id);
    if (!record)
        return;
    const std::shared_ptr<platform::Workspace> workspace = workspaceOf(m_services);
    const QString path = QDir(record->destinationFolder).filePath(record->fileName);
    if (workspace->fileExists(path))
        workspace->reveal(path);
    else
        workspace->open(QUrl::fromLocalFile(record->destinationFolder).toString(QUrl::FullyEncoded));
}

} // namespace pelumbra
