// The queue, the user's transfer controls, and the run table as the runs see it.
#include "manager/downloadmanager.h"
#include "manager/logging.h"
#include "manager/transferrun.h"

#include <QSet>

namespace pelumbra {

void DownloadManager::pumpQueue()
{
    // Recomputed on every call: it stays true only while a pump is held back by the pending
    // keyring read.
    m_pumpAwaitsProxy = !m_proxy.isReady();
    if (m_queueHeld || m_pumpAwaitsProxy)
        return;
    // Each id is looked up again and skipped unless its record is still queued.
    for (const QUuid &id : Scheduler::nextToStart(items(), maxConcurrentFiles())) {
        const std::optional<int> row = m_store.index(id);
        if (!row || items().at(*row).status != TransferStatus::Queued)
            continue;
        DownloadItem record = items().at(*row);
        // Marked Checking before the run exists, so a later pump counts it as active and does not
        // start it twice.
        record.status = TransferStatus::Checking;
        record.errorMessage.reset();
        m_store.update(*row, record);
        m_store.persist();
        qCDebug(lcManager) << "queue starts" << id;
        launch(id);
    }
}

void DownloadManager::launch(const QUuid &id)
{
    // The run starts from the event loop, like any task, never inside the caller.
    auto *run = new TransferRun(*this, id, this);
    m_scheduler.add(id, run);
    // A queued call: the run starts after this function returns, so a pump launching several
    // transfers finishes its loop first.
    QMetaObject::invokeMethod(run, &TransferRun::start, Qt::QueuedConnection);
}

void DownloadManager::setMaxConcurrentFiles(int count)
{
    m_settings.setMaxConcurrentFiles(count);
    // A raised limit starts queued transfers at once; a lowered one only holds back starts.
    pumpQueue();
}

void DownloadManager::overrideMaxConcurrentFiles(int count)
{
    m_settings.overrideMaxConcurrentFiles(count);
    pumpQueue();
}

void DownloadManager::pause(const QUuid &id)
{
    const std::optional<int> row = m_store.index(id);
    if (!row)
        return;
    // Taking the run out of the table first means its later runEnded no longer matches the table
    // entry.
    if (const QPointer<TransferRun> run = m_scheduler.take(id))
        run->cancel();
    DownloadItem record = items().at(*row);
    record.status = TransferStatus::Paused;
    record.speedBytesPerSecond = 0;
    // The received count is reset to the part sizes on disk, not the progress counted so far.
    record.receivedBytes = m_parts.partSizeSum(record);
    m_store.update(*row, record);
    m_store.persist();
    // A paused transfer frees a slot, so another queued one may start.
    pumpQueue();
}

void DownloadManager::resume(const QUuid &id)
{
    const std::optional<int> row = m_store.index(id);
    if (!row)
        return;
    DownloadItem record = items().at(*row);
    // Other states are left untouched: a running or completed transfer cannot be resumed.
    if (record.status != TransferStatus::Paused && record.status != TransferStatus::Failed)
        return;
    record.status = TransferStatus::Queued;
    record.errorMessage.reset();
    // Recomputed from the current settings, so a changed connection setting applies on resume.
    record.connectionCount = m_settings.connectionsFor(record);
    m_store.update(*row, record);
    m_store.persist();
    pumpQueue();
}

void DownloadManager::remove(const QList<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QUuid> dropped(ids.cbegin(), ids.cend());
    for (const DownloadItem &record : items()) {
        if (!dropped.contains(record.id))
            continue;
        if (const QPointer<TransferRun> run = m_scheduler.take(record.id))
            run->cancel();
        // Only unfinished transfers lose their part folder.
        if (record.status != TransferStatus::Completed)
            m_parts.deletePartFolder(record.id);
    }
    // Rows are removed from the end so the indices still to be visited stay valid.
    for (int row = int(items().size()) - 1; row >= 0; --row) {
        if (dropped.contains(items().at(row).id))
            m_store.removeAt(row);
    }
    m_store.persist();
    pumpQueue();
}

void DownloadManager::cancelDownloads(const QList<QUuid> &ids)
{
    const QSet<QUuid> selected(ids.cbegin(), ids.cend());
    QList<QUuid> unfinished;
    for (const DownloadItem &record : items()) {
        // Completed entries are left in the list; only unfinished ones are removed along with
        // their part data.
        if (selected.contains(record.id) && record.status != TransferStatus::Completed)
            unfinished.append(record.id);
    }
    remove(unfinished);
}

void DownloadManager::recordProgress(const QUuid &id, qint64 segment, qint64 delta)
{
    // Bytes go only to the transfer's current run; a report with no current run is dropped.
    if (TransferRun *run = m_scheduler.current(id))
        run->countBytes(segment, delta);
}

TransferRun *DownloadManager::runWritingParts(const QUuid &id, const TransferRun *excluding) const
{
    // Searches the children rather than the table, since a run taken out by a pause leaves the
    // table but may still be writing its parts.
    for (QObject *child : children()) {
        auto *other = qobject_cast<TransferRun *>(child);
        if (other && other != excluding && other->id() == id && other->isWritingParts())
            return other;
    }
    return nullptr;
}

void DownloadManager::runEnded(TransferRun *run, bool changedRecord)
{
    // A table entry that still names this run would be a dead one from now on.
    m_scheduler.release(run->id(), run);
    // An unchanged record needs neither storing nor a new pump.
    if (!changedRecord)
        return;
    m_store.persist();
    pumpQueue();
}

} // namespace pelumbra
