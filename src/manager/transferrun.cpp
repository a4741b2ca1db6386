// The mechanics of a run: its three waits and their cancellation. The steps that read and
// write the record live in execution.cpp.
#include "manager/transferrun.h"

#include "engine/rangeprobe.h"
#include "engine/segmentworker.h"
#include "manager/downloadmanager.h"
#include "manager/partjoiner.h"
#include "model/transfererror.h"

#include <QThreadPool>

namespace pelumbra {

TransferRun::TransferRun(DownloadManager *manager, const QUuid &id)
    : QObject(manager), m_manager(manager), m_id(id), m_mailbox(std::make_shared<Mailbox<TransferRun>>(this))
{
}

TransferRun::~TransferRun()
{
    m_mailbox->close();
    // Only reached while work is pending when the manager itself goes away: stop it too.
    for (const auto &worker : m_workers)
        worker->cancel();
    if (m_probe)
        m_probe->cancel();
}

void TransferRun::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    // The probe is left to finish (the run then ends without changes); the workers stop their
    // connections at once, also stalled ones, and end with a cancellation.
    for (const auto &worker : m_workers)
        worker->cancel();
}

void TransferRun::startProbe(const QUrl &url)
{
    m_probe = std::make_shared<RangeProbe>();
    m_probe->setExtraHeaders(m_siteHeaders);
    m_probe->run(url, [mailbox = m_mailbox](ProbeOutcome outcome) {
        mailbox->post([outcome = std::move(outcome)](TransferRun *run) {
            run->m_probe.reset();
            if (const auto *failure = std::get_if<TransferFailure>(&outcome))
                run->fail(failure->message());
            else
                run->probeEnded(std::get<ProbeResult>(outcome));
        });
    });
}

TransferRun *TransferRun::predecessorWritingParts() const
{
    for (QObject *child : m_manager->children()) {
        auto *other = qobject_cast<TransferRun *>(child);
        if (other && other != this && other->m_id == m_id && other->isWritingParts())
            return other;
    }
    return nullptr;
}

void TransferRun::startWorkers()
{
    if (m_cancelled) {
        fail(TransferFailure::cancelled().message());
        return;
    }
    // A run cancelled just before this one started may still be unwinding: two runs must never
    // append to the same part files.
    if (TransferRun *predecessor = predecessorWritingParts()) {
        connect(predecessor, &TransferRun::partsReleased, this, &TransferRun::startWorkers, Qt::SingleShotConnection);
        return;
    }
    if (m_planned.spans.isEmpty()) { // an empty file: nothing to fetch
        downloadPhaseEnded();
        return;
    }

    const bool useRange = m_planned.rangeSupported.value_or(false);
    for (const ByteSpan &span : std::as_const(m_planned.spans)) {
        const qint64 index = span.index;
        auto onProgress = [mailbox = m_mailbox, index](qint64 bytes) {
            mailbox->post([index, bytes](TransferRun *run) {
                if (!run->m_cancelled)
                    run->m_manager->recordProgress(run->m_id, index, bytes);
            });
        };
        m_workers.push_back(std::make_shared<SegmentWorker>(m_url, span, m_planned.totalBytes,
                                                            m_manager->partURL(m_planned, index), useRange,
                                                            m_planned.etag, m_planned.lastModified,
                                                            std::move(onProgress)));
        m_workers.back()->setExtraHeaders(m_siteHeaders);
    }
    m_runningWorkers = int(m_workers.size());
    for (const auto &worker : m_workers) {
        worker->run([mailbox = m_mailbox](std::optional<TransferFailure> failure) {
            mailbox->post([failure = std::move(failure)](TransferRun *run) { run->spanEnded(failure); });
        });
    }
}

void TransferRun::spanEnded(const std::optional<TransferFailure> &failure)
{
    // A failing span does not stop the others: the first failure is reported once all ended.
    if (failure && !m_firstFailure)
        m_firstFailure = failure;
    if (--m_runningWorkers > 0)
        return;
    m_workers.clear();
    if (m_firstFailure)
        fail(m_firstFailure->message());
    else
        downloadPhaseEnded();
    releaseParts();
}

void TransferRun::startJoin(const DownloadItem &record)
{
    m_joining = true;
    QThreadPool::globalInstance()->start(
        [mailbox = m_mailbox, request = m_manager->mergeRequest(record)] {
            auto outcome = partjoiner::joinParts(request);
            mailbox->post([outcome = std::move(outcome)](TransferRun *run) {
                run->m_joining = false;
                if (const auto *joined = std::get_if<partjoiner::Joined>(&outcome)) {
                    run->joinEnded(joined->stagedPath);
                } else {
                    const auto &failure = std::get<partjoiner::JoinFailure>(outcome);
                    if (const auto *fault = std::get_if<FileFault>(&failure))
                        run->fail(describe(*fault));
                    else
                        run->fail(TransferError::incompletePart().errorDescription());
                }
                run->releaseParts();
            });
        });
}

void TransferRun::releaseParts()
{
    if (isWritingParts())
        return;
    // The transfer was removed while this run still wrote: a merge that began after the
    // removal made the part folder again, and nothing else would ever delete it.
    if (!m_manager->index(m_id))
        m_manager->deletePartFolder(m_id);
    emit partsReleased();
}

} // namespace pelumbra
