// The part-file layout: baseDirectory/<upper-case UUID>/part-<index>.tmp. The sizes of these
// files are the whole resume state of a transfer.
#include "manager/downloadmanager.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace pelumbra {

QString DownloadManager::partFolder(const QUuid& id) const
{
    return QDir(m_baseDirectory).filePath(uuidText(id));
}

QString DownloadManager::partURL(const DownloadItem& item, qint64 index) const
{
    return QDir(partFolder(item.id)).filePath(QStringLiteral("part-%1.tmp").arg(index));
}

qint64 DownloadManager::partSize(const DownloadItem& item, qint64 index) const
{
    const QFileInfo info(partURL(item, index));
    return info.isFile() ? info.size() : 0;
}

qint64 DownloadManager::partSizeSum(const DownloadItem& item) const
{
    qint64 sum = 0;
    for (const ByteSpan& span : item.spans)
        sum += partSize(item, span.index);
    return sum;
}

void DownloadManager::deletePartFolder(const QUuid& id)
{
    // Housekeeping: a folder that cannot be removed is left behind silently.
    QDir(partFolder(id)).removeRecursively();
}

double DownloadManager::segmentFraction(const DownloadItem& item, const ByteSpan& span) const
{
    // The tracked count while the span is downloading, else what is on disk.
    qint64 present = 0;
    const auto tracked = m_progressBySegment.constFind(item.id);
    if (tracked != m_progressBySegment.cend() && tracked->contains(span.index))
        present = tracked->value(span.index);
    else
        present = partSize(item, span.index);

    // An open-ended span reaches to the end of the file, as far as its size is known.
    qint64 length = 0;
    if (span.end)
        length = *span.end - span.start + 1;
    else if (item.totalBytes)
        length = *item.totalBytes;
    if (length <= 0)
        return 0;
    return std::clamp(double(present) / double(length), 0.0, 1.0);
}

} // namespace pelumbra
