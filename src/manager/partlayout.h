#pragma once

#include "manager/partjoiner.h"
#include "model/downloaditem.h"

#include <QString>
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
    QString partPath(const DownloadItem &item, qint64 index) const;
    // 0 when the part file does not exist or cannot be measured.
    qint64 partSize(const DownloadItem &item, qint64 index) const;
    qint64 partSizeSum(const DownloadItem &item) const;
    // Housekeeping: a folder that cannot be removed is left behind silently.
    void deletePartFolder(const QUuid &id) const;
    // The part files in byte order, and where the merge stages the joined file.
    partjoiner::JoinRequest mergeRequest(const DownloadItem &record) const;

private:
    QString m_partials;
};

} // namespace pelumbra
