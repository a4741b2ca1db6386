// The single entry through which a link enters the system, and the naming rules every file
// name the system chooses passes through.
#include "manager/downloadmanager.h"

#include "manager/filenaming.h"
#include "manager/lenientlink.h"
#include "model/transfererror.h"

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
    const QStringList components =
        url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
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

void DownloadManager::add(const QString &text)
{
    add(text, SiteRequest());
}

void DownloadManager::add(const QString &text, const SiteRequest &site)
{
    const QString trimmed = text.trimmed();

    if (const std::optional<QString> torrent = localTorrentURL(trimmed)) {
        handoffP2PLink(QUrl(*torrent), P2PLinkKind::BitTorrent);
        return;
    }

    const std::optional<LenientLink> link = parseLenientLink(trimmed);
    if (link) {
        if (const std::optional<P2PLinkKind> kind = p2pKind(link->url)) {
            handoffP2PLink(link->text, *kind);
            return;
        }
    }

    if (!link || !isDirectLink(link->url)) {
        setLastError(TransferError::unsupportedURL().errorDescription());
        setLastInfo(QString());
        return;
    }

    setLastError(QString());
    setLastInfo(QString());

    const QString proposed = lastPathComponent(link->url);
    DownloadItem item;
    item.id = QUuid::createUuid();
    item.sourceURL = link->text;
    item.fileName = uniqueName(safeFileName(proposed.isEmpty() ? QStringLiteral("download") : proposed),
                               m_destinationFolder, std::nullopt);
    item.destinationFolder = m_destinationFolder;
    item.status = TransferStatus::Queued;
    item.connectionCount = m_connectionsPerFile;
    item.site = site;
    insertItem(0, item);

    persist();
    pumpQueue();
}

std::optional<QString> DownloadManager::localTorrentURL(const QString &text) const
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

QString DownloadManager::safeFileName(const QString &name)
{
    static const QString kFallback = QStringLiteral("download");

    QString component = name.trimmed();
    while (component.endsWith(QLatin1Char('/')))
        component.chop(1);
    if (component.isEmpty())
        return kFallback;
    component = component.mid(component.lastIndexOf(QLatin1Char('/')) + 1);
    component.replace(QLatin1Char(':'), QLatin1Char('-'));
    // Control characters (NUL, line breaks, the escape that starts terminal sequences, and
    // the C1 range) have no place in a file name a server proposes: printed by the terminal
    // client they would act instead of show.
    component.removeIf([](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f); });
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        return kFallback;
    // A name the file system cannot hold would fail every retry at the merge.
    return naming::shortenName(component);
}

QString DownloadManager::uniqueName(const QString &name, const QString &folder,
                                    std::optional<QUuid> excluding) const
{
    QSet<QString> taken;
    for (const DownloadItem &record : m_items) {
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
