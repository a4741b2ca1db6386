/*
 * Picks which queued transfers start and keeps the table of current runs, one per transfer id.
 * nextToStart counts checking and downloading records as active and fills the free slots with
 * queued ones in list order. The table holds QPointers, so the entry of a deleted run reads as
 * null.
 */
#include "manager/scheduler.h"

#include "manager/transferrun.h"

namespace pelumbra {

namespace {
bool isActive(TransferStatus status)
{
    return status == TransferStatus::Checking || status == TransferStatus::Downloading;
}
} // namespace

QList<QUuid> Scheduler::nextToStart(const QList<DownloadItem> &items, int maxConcurrent)
{
    qsizetype active = 0;
    for (const DownloadItem &record : items)
        active += isActive(record.status) ? 1 : 0;
    QList<QUuid> starting;
    for (const DownloadItem &record : items) {
        // With a limit of 3 and 1 active, at most 2 start; when more are active than allowed, the
        // limit is below zero and none start.
        if (starting.size() >= maxConcurrent - active)
            break;
        if (record.status == TransferStatus::Queued)
            starting.append(record.id);
    }
    return starting;
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

TransferRun *Scheduler::current(const QUuid &id) const
{
    return m_runs.value(id);
}

int Scheduler::count() const
{
    return int(m_runs.size());
}

void Scheduler::add(const QUuid &id, TransferRun *run)
{
    m_runs.insert(id, run);
}

QPointer<TransferRun> Scheduler::take(const QUuid &id)
{
    return m_runs.take(id);
}

void Scheduler::release(const QUuid &id, const TransferRun *run)
{
    // Compared with `run` so an ending older run cannot remove its successor.
    if (m_runs.value(id) == run)
        m_runs.remove(id);
}

} // namespace pelumbra
