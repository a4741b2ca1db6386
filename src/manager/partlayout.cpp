#include "manager/partlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace pelumbra {

QString PartLayout::partFolder(const QUuid &id) const
{
    return QDir(m_partials).filePath(uuidText(id));
}

QString PartLayout::partPath(const DownloadItem &item, qint64 index) const
{
    return QDir(partFolder(item.id)).filePath(QStringLiteral("part-%1.tmp").arg(index));
}

namespace {
// One stat call: the start-up measures every unfinished record of a list that may be long.
std::optional<struct stat> statOf(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}
} // namespace

qint64 PartLayout::partSize(const DownloadItem &item, qint64 index) const
{
    const std::optional<struct stat> info = statOf(partPath(item, index));
    return info && S_ISREG(info->st_mode) ? qint64(info->st_size) : 0;
}

qint64 PartLayout::partSizeSum(const DownloadItem &item) const
{
    if (item.spans.isEmpty() || !statOf(partFolder(item.id)))
        return 0; // nothing downloaded yet: no part folder to look into
    qint64 sum = 0;
    for (const ByteSpan &span : item.spans)
        sum += partSize(item, span.index);
    return sum;
}

void PartLayout::deletePartFolder(const QUuid &id) const
{
    QDir(partFolder(id)).removeRecursively();
}

partjoiner::JoinRequest PartLayout::mergeRequest(const DownloadItem &record) const
{
    QList<ByteSpan> spans = record.spans;
    std::stable_sort(spans.begin(), spans.end(), [](const ByteSpan &a, const ByteSpan &b) { return a.start < b.start; });
    partjoiner::JoinRequest request;
    for (const ByteSpan &span : std::as_const(spans))
        request.parts.append(partPath(record, span.index));
    request.tempPath = partFolder(record.id) + QStringLiteral("/merged.tmp");
    request.targetFolder = record.destinationFolder;
    request.expectedSize = record.totalBytes;
    return request;
}

} // namespace pelumbra
