#pragma once

#include "model/downloaditem.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>

namespace pelumbra {

class TransferRun;

// The queue: which queued transfers start next, and the table of current runs (one per
// transfer at most; an older run may still be unwinding after a pause and a resume).
class Scheduler
{
public:
    // The queued transfers to start now, in list order, so that at most `maxConcurrent` are
    // checking or downloading.
    static QList<QUuid> nextToStart(const QList<DownloadItem> &items, int maxConcurrent);

    Scheduler();
    ~Scheduler();

    TransferRun *current(const QUuid &id) const;
    int count() const;
    void add(const QUuid &id, TransferRun *run);
    // Removes the transfer's current run from the table and returns it (to be cancelled).
    QPointer<TransferRun> take(const QUuid &id);
    // Removes `run` if it is still its transfer's current run.
    void release(const QUuid &id, const TransferRun *run);

private:
    QHash<QUuid, QPointer<TransferRun>> m_runs;
};

} // namespace pelumbra
