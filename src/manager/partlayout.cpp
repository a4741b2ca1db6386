#include "manager/partlayout.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace pelumbra {

QString PartLayout::partFolder(const QUuid &id) const
{
    return QDir(m_partials).filePath(uuidText(id));
}

QString PartLayout::partPath(const DownloadItem &item, qint64 index) const
{
    return QDir(partFolder(item.id)).filePath(QStringLiteral("part-%1.tmp").arg(index));
}

qint64 PartLayout::partSize(const DownloadItem &item, qint64 index) const
{
    const QFileInfo info(partPath(item, index));
    return info.isFile() ? info.size() : 0;
}

qint64 PartLayout::partSizeSum(const DownloadItem &item) const
{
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
