#include "manager/linkadmission.h"

#include "manager/filenaming.h"
#include "manager/lenientlink.h"
#include "manager/p2phandoff.h"
#include "manager/transfersettings.h"
#include "manager/transferstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace pelumbra {

namespace {

const QStringList kDirectSchemes{QStringLiteral("https"), QStringLiteral("http")};

bool isDirectLink(const QUrl &url)
{
    return kDirectSchemes.contains(url.scheme().toLower()) && !url.host().isEmpty();
}

// The last non-empty component of the link's path, percent-decoded; empty when the path
// has none ("http://host", "http://host/").
QString lastPathComponent(const QUrl &url)
{
    const QStringList components = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return components.isEmpty() ? QString() : QUrl::fromPercentEncoding(components.last().toUtf8());
}

// Taken on disk: anything at the path, a dangling symbolic link included (writing the
// finished file there would replace the link).
bool existsOnDisk(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

LinkAdmission::Outcome LinkAdmission::admit(const QString &text, const TransferChoices &choices, const SiteRequest &site) const
{
    const QString trimmed = text.trimmed();

    if (const std::optional<QString> torrent = localTorrentURL(trimmed))
        return Handoff{QUrl(*torrent).toString(QUrl::FullyEncoded), P2PLinkKind::BitTorrent};

    const std::optional<LenientLink> link = parseLenientLink(trimmed);
    if (link) {
        if (const std::optional<P2PLinkKind> kind = P2PHandoff::kind(link->url))
            return Handoff{link->text, *kind};
    }
    if (!link || !isDirectLink(link->url))
        return Refused{};

    const QString proposed = choices.fileName.value_or(lastPathComponent(link->url));
    DownloadItem item;
    item.id = QUuid::createUuid();
    item.sourceURL = link->text;
    item.choices = choices;
    item.destinationFolder = m_settings.folderFor(item);
    item.fileName = uniqueName(naming::safeFileName(proposed.isEmpty() ? QStringLiteral("download") : proposed),
                               item.destinationFolder, std::nullopt);
    item.status = TransferStatus::Queued;
    item.connectionCount = m_settings.connectionsFor(item);
    item.site = site;
    return item;
}

std::optional<QString> LinkAdmission::localTorrentURL(const QString &text)
{
    QString path;
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid() && url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        path = url.toLocalFile();
    else if (text.startsWith(QLatin1Char('/')))
        path = text;
    else
        return std::nullopt;

    if (path.isEmpty() || QFileInfo(path).suffix().toLower() != QLatin1String("torrent"))
        return std::nullopt;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString LinkAdmission::uniqueName(const QString &name, const QString &folder, std::optional<QUuid> excluding) const
{
    QSet<QString> taken;
    for (const DownloadItem &record : m_store.items()) {
        if (!excluding || record.id != *excluding)
            taken.insert(record.fileName.toLower());
    }
    const QDir directory(folder);
    const auto isFree = [&](const QString &candidate) {
        return !taken.contains(candidate.toLower()) && !existsOnDisk(directory.filePath(candidate));
    };

    if (isFree(name))
        return name;
    const naming::NameParts parts = naming::splitName(name);
    for (int n = 2;; ++n) {
        const QString candidate = naming::numberedName(parts, n);
        if (isFree(candidate))
            return candidate;
    }
}

} // namespace pelumbra
