/*
 * Maps a transfer's id and span indexes to part-file paths under the partials folder, and measures
 * those files with stat, so a missing or non-regular file counts as 0 bytes. The join plan is
 * derived from the spans sorted by start: joinedPath, joinHeadroom and leftovers all use that same
 * order.
 */
#include "manager/partlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace pelumbra {

QString PartLayout::partFolder(const QUuid &id) const
{
    return QDir(m_partials).filePath(uuidText(id));
}

QString PartLayout::partPath(const QUuid &id, qint64 index) const
{
    return QDir(partFolder(id)).filePath(QStringLiteral("part-%1.tmp").arg(index));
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

qint64 PartLayout::spanBytesOnDisk(const DownloadItem &item, const ByteSpan &span) const
{
    const qint64 size = partSize(item, span.index);
    // Clamped to the span's length: span 0..99 with a 150-byte part file gives 100. An open end
    // keeps the file size as it is.
    return std::min(size, spanLength(span).value_or(size));
}

qint64 PartLayout::partSizeSum(const DownloadItem &item) const
{
    // One stat of the folder spares a stat per span for a record with nothing downloaded.
    if (item.spans.isEmpty() || !statOf(partFolder(item.id)))
        return 0; // nothing downloaded yet: no part folder to look into
    qint64 sum = 0;
    for (const ByteSpan &span : item.spans)
        sum += spanBytesOnDisk(item, span);
    return sum;
}

void PartLayout::deletePartFolder(const QUuid &id) const
{
    QDir(partFolder(id)).removeRecursively();
}

QList<ByteSpan> PartLayout::byStart(QList<ByteSpan> spans)
{
    // A stable sort keeps spans with equal starts in record order, so every caller picks the same
    // first span.
    std::stable_sort(spans.begin(), spans.end(), [](const ByteSpan &a, const ByteSpan &b) { return a.start < b.start; });
    return spans;
}

std::optional<qint64> PartLayout::spanLength(const ByteSpan &span)
{
    if (!span.end)
        return std::nullopt;
    // An end before the start gives 0, not a negative length: start 0, end 99 gives 100; start
    // 100, end 99 gives 0.
    return std::max<qint64>(*span.end - span.start + 1, 0);
}

qint64 PartLayout::joinHeadroom(const QList<ByteSpan> &spans)
{
    const QList<ByteSpan> ordered = byStart(spans);
    qint64 longest = 0;
    // Index 0 is skipped because the first span's file grows in place. Open ends count 0, so
    // lengths 100, 300, 200 give 300.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        longest = std::max(longest, spanLength(ordered.at(i)).value_or(0));
    return longest;
}

QString PartLayout::joinedPath(const DownloadItem &record) const
{
    const QList<ByteSpan> ordered = byStart(record.spans);
    // With no spans, the joined file is part-0.tmp.
    return partPath(record, ordered.isEmpty() ? 0 : ordered.first().index);
}

QStringList PartLayout::leftovers(const DownloadItem &record) const
{
    QSet<QString> named;
    for (const ByteSpan &span : record.spans)
        named.insert(QStringLiteral("part-%1.tmp").arg(span.index));
    // Keeps the growing file from ever being listed, even when the record has no spans.
    named.insert(QFileInfo(joinedPath(record)).fileName());
    QStringList found;
    const QDir folder(partFolder(record.id));
    const QStringList ours{QStringLiteral("part-*.tmp"), QStringLiteral("merged.tmp")};
    // Hidden and System entries are listed too, and matching is by file name alone.
    for (const QString &name : folder.entryList(ours, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!named.contains(name))
            found.append(folder.filePath(name));
    }
    return found;
}

} // namespace pelumbra
