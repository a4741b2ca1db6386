#pragma once

#include "manager/partjoiner.h"
#include "model/downloaditem.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace pelumbra {

// Where a transfer's part files live: <partials>/<upper-case UUID>/part-<index>.tmp. The sizes
// of these files are the whole resume state of a transfer.
class PartLayout
{
public:
    explicit PartLayout(const QString &partialsFolder) : m_partials(partialsFolder) {}

    QString partialsFolder() const { return m_partials; }
    QString partFolder(const QUuid &id) const;
    QString partPath(const DownloadItem &item, qint64 index) const { return partPath(item.id, index); }
    QString partPath(const QUuid &id, qint64 index) const;
    // 0 when the part file does not exist or cannot be measured.
    qint64 partSize(const DownloadItem &item, qint64 index) const;
    // The bytes of a span its part file holds: a part file longer than its span (a join step
    // cut short, a span shortened by a split) counts as the span's length.
    qint64 spanBytesOnDisk(const DownloadItem &item, const ByteSpan &span) const;
    qint64 partSizeSum(const DownloadItem &item) const;
    // Housekeeping: a folder that cannot be removed is left behind silently.
    void deletePartFolder(const QUuid &id) const;
    // The part file the join grows into the whole file: that of the span starting the file.
    QString joinedPath(const DownloadItem &record) const;
    // Files in the part folder that no span of the record names: parts the record already has
    // inside the joined file, the temporary file of an earlier version's join.
    QStringList leftovers(const DownloadItem &record) const;

    // The spans in the order of their starts, the order the join puts them in.
    static QList<ByteSpan> byStart(QList<ByteSpan> spans);
    // The bytes a span holds when complete; none for an open end.
    static std::optional<qint64> spanLength(const ByteSpan &span);
    // The most the join needs on top of the parts: the longest span but the first.
    static qint64 joinHeadroom(const QList<ByteSpan> &spans);

private:
    QString m_partials;
};

} // namespace pelumbra
