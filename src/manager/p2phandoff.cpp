/*
 * Sorts a link as eD2k or BitTorrent and passes it to an external client instead of downloading
 * it. kind() decides by scheme, and for magnets by whether an xt parameter names an eD2k hash.
 * handoff() clears the shown message through the report callback first. It then refuses a
 * BitTorrent link whose default app looks like aMule, starts an installed aMule directly for eD2k,
 * and otherwise opens the link with the desktop's default application. Every outcome reaches the
 * caller only through the report callback, and on the aMule path it arrives later.
 */
#include "manager/p2phandoff.h"

#include "platform/language.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrlQuery>

namespace pelumbra {

namespace {

const QString kSystemAMule = QStringLiteral("/usr/bin/amule");
// Appended to the home folder path, so it must begin with a slash.
const QString kHomeAMule = QStringLiteral("/.local/bin/amule");

// True as soon as any non-empty xt parameter, with its name in any case, starts with urn:ed2k: or
// urn:ed2khash:. A magnet with both urn:btih: and urn:ed2k: entries therefore counts as eD2k.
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

std::optional<P2PLinkKind> P2PHandoff::kind(const QUrl &url)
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

std::optional<QString> P2PHandoff::installedAMule() const
{
    for (const QString &candidate : {kSystemAMule, m_workspace->homeFolder() + kHomeAMule}) {
        if (m_workspace->fileExists(candidate))
            return candidate;
    }
    return std::nullopt;
}

void P2PHandoff::handoff(const QString &link, P2PLinkKind kind, QObject *context, Report report) const
{
    // Cleared first so that a message from an earlier hand-off does not stay shown while the aMule
    // launch is pending.
    report(UserMessage::cleared());

    if (kind == P2PLinkKind::BitTorrent) {
        // The eD2k client registers for magnet links too, but cannot fetch BitTorrent ones.
        const std::optional<QString> application = m_workspace->defaultApplicationFor(link);
        // A case-insensitive substring match on whatever name or path the workspace reports for
        // the default application.
        if (application && application->toLower().contains(QLatin1String("amule"))) {
            report(UserMessage::error(translate("P2PHandoff",
                                                "Your default magnet app is aMule, which only handles eD2k magnets. "
                                                "Set Transmission or qBittorrent as the default magnet app.")));
            return;
        }
    } else if (const std::optional<QString> amule = installedAMule()) {
        // The client is started with the link as its one argument; the outcome arrives later
        // on any thread and is reported on the main thread if the context still exists.
        QPointer<QObject> alive(context);
        m_workspace->launch(*amule, {link}, [alive, report](std::optional<QString> error) {
            QCoreApplication *application = QCoreApplication::instance();
            // During shutdown, with no application object left, the outcome is dropped.
            if (!application)
                return;
            QMetaObject::invokeMethod(
                application,
                [alive, report, failed = error.has_value()] {
                    // The QPointer turns null once the context object is destroyed, so no report
                    // reaches a caller that has gone.
                    if (!alive)
                        return;
                    report(failed ? UserMessage::error(translate(
                               "P2PHandoff", "Could not open aMule. Check that it is installed correctly."))
                                  : UserMessage::info(
                                      translate("P2PHandoff", "Link sent to aMule. Track its progress in aMule.")));
                },
                Qt::QueuedConnection);
        });
        return;
    }

    // BitTorrent links, and eD2k links with no installed aMule, are both opened by the desktop's
    // default handler.
    report(m_workspace->open(link) ? UserMessage::info(sentMessage(kind)) : UserMessage::error(noClientMessage(kind)));
}

} // namespace pelumbra
