// The queue and the user's transfer controls.
#include "manager/downloadmanager.h"
#include "manager/transferrun.h"

#include <QSet>

namespace pelumbra {

namespace {
bool isActive(TransferStatus status)
{
    return status == TransferStatus::Checking || status == TransferStatus::Downloading;
}
} // namespace

void DownloadManager::pumpQueue()
{
    qsizetype active = 0;
    for (const DownloadItem &record : std::as_const(m_items))
        active += isActive(record.status) ? 1 : 0;
    if (active >= m_maxConcurrentFiles)
        return;

    QList<QUuid> starting;
    for (const DownloadItem &record : std::as_const(m_items)) {
        if (starting.size() >= m_maxConcurrentFiles - active)
            break;
        if (record.status == TransferStatus::Queued)
            starting.append(record.id);
    }
    for (const QUuid &id : std::as_const(starting)) {
        const std::optional<int> row = index(id);
        if (!row || m_items.at(*row).status != TransferStatus::Queued)
            continue;
        DownloadItem record = m_items.at(*row);
        record.status = TransferStatus::Checking;
        record.errorMessage.reset();
        updateItem(*row, record);
        persist();
        launch(id);
    }
}

void DownloadManager::launch(const QUuid &id)
{
    // The run starts from the event loop, like any task, never inside the caller.
    auto *run = new TransferRun(this, id);
    m_tasks.insert(id, run);
    QMetaObject::invokeMethod(run, &TransferRun::start, Qt::QueuedConnection);
}

void DownloadManager::pause(const QUuid &id)
{
    const std::optional<int> row = index(id);
    if (!row)
        return;
    if (const QPointer<TransferRun> run = m_tasks.take(id))
        run->cancel();
    DownloadItem record = m_items.at(*row);
    record.status = TransferStatus::Paused;
    record.speedBytesPerSecond = 0;
    record.receivedBytes = partSizeSum(record);
    updateItem(*row, record);
    persist();
    pumpQueue();
}

void DownloadManager::resume(const QUuid &id)
{
    const std::optional<int> row = index(id);
    if (!row)
        return;
    DownloadItem record = m_items.at(*row);
    if (record.status != TransferStatus::Paused && record.status != TransferStatus::Failed)
        return;
    record.status = TransferStatus::Queued;
    record.errorMessage.reset();
    record.connectionCount = m_connectionsPerFile;
    updateItem(*row, record);
    persist();
    pumpQueue();
}

void DownloadManager::remove(const QList<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QUuid> dropped(ids.cbegin(), ids.cend());
    for (const DownloadItem &record : std::as_const(m_items)) {
        if (!dropped.contains(record.id))
            continue;
        if (const QPointer<TransferRun> run = m_tasks.take(record.id))
            run->cancel();
        if (record.status != TransferStatus::Completed)
            deletePartFolder(record.id);
        m_progressBySegment.remove(record.id);
    }
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (dropped.contains(m_items.at(row).id))
            removeItemAt(row);
    }
    persist();
    pumpQueue();
}

void DownloadManager::cancelDownloads(const QList<QUuid> &ids)
{
    const QSet<QUuid> selected(ids.cbegin(), ids.cend());
    QList<QUuid> unfinished;
    for (const DownloadItem &record : std::as_const(m_items)) {
        if (selected.contains(record.id) && record.status != TransferStatus::Completed)
            unfinished.append(record.id);
    }
    remove(unfinished);
}

} // namespace pelumbra
