// The mechanics of a run: its three waits and their cancellation, and its progress. The steps
// that read and write the record live in execution.cpp.
#include "manager/transferrun.h"

#include "engine/rangeprobe.h"
#include "engine/segmentworker.h"
#include "manager/partjoiner.h"
#include "manager/partlayout.h"
#include "manager/runhost.h"
#include "manager/transferstore.h"
#include "model/transfererror.h"

#include <QThreadPool>

namespace pelumbra {

namespace {
// A speed sample (and one write of the list) is taken at most this often per transfer.
constexpr qint64 kSpeedSampleMilliseconds = 400;
} // namespace

TransferRun::TransferRun(RunHost &host, const QUuid &id, QObject *parent)
    : QObject(parent), m_host(host), m_id(id), m_mailbox(std::make_shared<Mailbox<TransferRun>>(this))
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
    m_state = State::Probing;
    m_probe = std::make_shared<RangeProbe>();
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

void TransferRun::startWorkers()
{
    if (m_cancelled) {
        fail(TransferFailure::cancelled().message());
        return;
    }
    // A run cancelled just before this one started may still be unwinding: two runs must never
    // append to the same part files.
    if (TransferRun *predecessor = m_host.runWritingParts(m_id, this)) {
        connect(predecessor, &TransferRun::partsReleased, this, &TransferRun::startWorkers, Qt::SingleShotConnection);
        return;
    }
    m_state = State::Downloading;
    if (m_planned.spans.isEmpty()) { // an empty file: nothing to fetch
        downloadPhaseEnded();
        return;
    }

    const bool useRange = m_planned.rangeSupported.value_or(false);
    for (const ByteSpan &span : std::as_const(m_planned.spans)) {
        const qint64 index = span.index;
        auto onProgress = [mailbox = m_mailbox, index](qint64 bytes) {
            mailbox->post([index, bytes](TransferRun *run) { run->recordProgress(index, bytes); });
        };
        m_workers.push_back(std::make_shared<SegmentWorker>(m_url, span, m_planned.totalBytes,
                                                            m_host.parts().partPath(m_planned, index), useRange,
                                                            m_planned.etag, m_planned.lastModified,
                                                            std::move(onProgress)));
    }
    m_runningWorkers = int(m_workers.size());
    for (const auto &worker : m_workers) {
        worker->run([mailbox = m_mailbox](std::optional<TransferFailure> failure) {
            mailbox->post([failure = std::move(failure)](TransferRun *run) { run->spanEnded(failure); });
        });
    }
}

std::optional<qint64> TransferRun::spanBytes(qint64 span) const
{
    if (m_state != State::Downloading || !m_spanBytes.contains(span))
        return std::nullopt;
    return m_spanBytes.value(span);
}

void TransferRun::recordProgress(qint64 span, qint64 delta)
{
    if (m_cancelled || m_state != State::Downloading)
        return;
    const std::optional<int> row = m_host.store().index(m_id);
    if (!row)
        return;
    DownloadItem record = m_host.store().items().at(*row);
    if (record.status != TransferStatus::Downloading)
        return; // late reports after a pause, a failure or the completion

    m_spanBytes[span] += delta;
    qint64 received = 0;
    for (const qint64 count : std::as_const(m_spanBytes))
        received += count;
    record.receivedBytes = received;

    const qint64 time = m_host.now();
    const qint64 elapsed = time - m_sampleTime; // negative if a fake clock went back: no sample
    const bool sample = elapsed >= kSpeedSampleMilliseconds;
    if (sample) {
        record.speedBytesPerSecond = double(received - m_sampleBytes) * 1000.0 / double(elapsed);
        m_sampleTime = time;
        m_sampleBytes = received;
    }
    m_host.store().update(*row, record);
    if (sample)
        m_host.store().persistProgress();
}

void TransferRun::spanEnded(const std::optional<TransferFailure> &failure)
{
    // A failing span does not stop the others: the first failure is reported once all ended.
    if (failure && !m_firstFailure)
        m_firstFailure = failure;
    if (--m_runningWorkers > 0)
        return;
    m_workers.clear();
    if (m_firstFailure) {
        if (m_firstFailure->transferError() == TransferError::resumedDataChanged())
            discardParts();
        fail(m_firstFailure->message());
    }
    else
        downloadPhaseEnded();
    releaseParts();
}

void TransferRun::startJoin(const DownloadItem &record)
{
    m_state = State::Joining;
    QThreadPool::globalInstance()->start(
        [mailbox = m_mailbox, request = m_host.parts().mergeRequest(record)] {
            auto outcome = partjoiner::joinParts(request);
            mailbox->post([outcome = std::move(outcome)](TransferRun *run) {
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
    if (!m_host.store().index(m_id))
        m_host.parts().deletePartFolder(m_id);
    emit partsReleased();
}

} // namespace pelumbra
