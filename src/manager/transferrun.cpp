// The mechanics of a run: its three waits and their cancellation, and its progress. The steps
// that read and write the record live in execution.cpp.
#include "manager/transferrun.h"

#include "manager/logging.h"

#include "engine/checksum.h"
#include "engine/rangeprobe.h"
#include "engine/segmentworker.h"
#include "manager/partjoiner.h"
#include "manager/partlayout.h"
#include "manager/runhost.h"
#include "manager/transferstore.h"
#include "model/transfererror.h"
#include "platform/receivelimit.h"

#include <QFile>
#include <QThreadPool>

namespace pelumbra {

TransferRun::TransferRun(RunHost &host, const QUuid &id, QObject *parent)
    : QObject(parent), m_host(host), m_id(id), m_mailbox(std::make_shared<Mailbox<TransferRun>>(this))
{
    m_progressTimer.setInterval(kProgressIntervalMilliseconds);
    connect(&m_progressTimer, &QTimer::timeout, this, &TransferRun::sampleProgress);
}

TransferRun::~TransferRun()
{
    m_mailbox->close();
    m_stopFileWork->store(true);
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
    m_stopFileWork->store(true);
    qCDebug(lcManager) << "run" << m_id << "cancelled in state" << m_state;
    // The probe is left to finish (the run then ends without changes); the workers stop their
    // connections at once, also stalled ones, and end with a cancellation.
    for (const auto &worker : m_workers)
        worker->cancel();
    if (m_checksum)
        m_checksum->cancel();
}

void TransferRun::startProbe(const QUrl &url)
{
    qCDebug(lcManager) << "run" << m_id << "probing";
    m_state = State::Probing;
    m_probe = std::make_shared<RangeProbe>(m_host.http());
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
    qCDebug(lcManager) << "run" << m_id << "downloading" << m_planned.spans.size() << "spans";
    if (m_planned.spans.isEmpty()) { // an empty file: nothing to fetch
        downloadPhaseEnded();
        return;
    }

    const bool useRange = m_planned.rangeSupported.value_or(false);
    for (const ByteSpan &span : std::as_const(m_planned.spans)) {
        const qint64 index = span.index;
        // Called on the network thread for every chunk: no queued call, one atomic add.
        auto onProgress = [counter = m_spans.value(index).written](qint64 bytes) {
            if (counter)
                counter->fetch_add(bytes, std::memory_order_relaxed);
        };
        m_workers.push_back(std::make_shared<SegmentWorker>(m_host.http(), m_url, span, m_planned.totalBytes,
                                                            m_host.parts().partPath(m_planned, index), useRange,
                                                            m_planned.etag, m_planned.lastModified,
                                                            std::move(onProgress)));
        m_limits.push_back(std::make_shared<platform::ReceiveLimit>());
        m_workers.back()->setReceiveLimit(m_limits.back());
        m_workers.back()->setExtraHeaders(m_siteHeaders);
    }
    m_runningWorkers = int(m_workers.size());
    m_host.connectionsChanged(); // the limits are set before the first request
    m_progressTimer.start();
    for (const auto &worker : m_workers) {
        worker->run([mailbox = m_mailbox](std::optional<TransferFailure> failure) {
            mailbox->post([failure = std::move(failure)](TransferRun *run) { run->spanEnded(failure); });
        });
    }
}

void TransferRun::limitConnections(qint64 bytesPerSecond)
{
    for (const auto &limit : m_limits)
        limit->set(bytesPerSecond);
}

void TransferRun::startCounting(const DownloadItem &record)
{
    const bool useRange = record.rangeSupported.value_or(false);
    m_spans.clear();
    for (const ByteSpan &span : std::as_const(record.spans)) {
        const qint64 onDisk = useRange ? m_host.parts().partSize(record, span.index) : 0;
        m_spans.insert(span.index, SpanCount{onDisk, std::make_shared<std::atomic<qint64>>(0)});
    }
    const qint64 time = m_host.now();
    m_samples = {{time, countedBytes()}};
    m_lastWrite = time;
}

qint64 TransferRun::countedBytes() const
{
    qint64 sum = 0;
    for (const SpanCount &span : m_spans)
        sum += span.onDisk + span.written->load(std::memory_order_relaxed);
    return sum;
}

std::optional<qint64> TransferRun::spanBytes(qint64 span) const
{
    const auto count = m_spans.constFind(span);
    if (m_state != State::Downloading || count == m_spans.cend())
        return std::nullopt;
    return count->onDisk + count->written->load(std::memory_order_relaxed);
}

void TransferRun::countBytes(qint64 span, qint64 delta)
{
    const auto count = m_spans.constFind(span);
    if (count != m_spans.cend())
        count->written->fetch_add(delta, std::memory_order_relaxed);
}

void TransferRun::sampleProgress()
{
    if (m_cancelled || m_state != State::Downloading)
        return;
    TransferStore &store = m_host.store();
    const std::optional<int> row = store.index(m_id);
    if (!row || store.items().at(*row).status != TransferStatus::Downloading)
        return; // a pause, a failure or the completion came first

    const qint64 received = countedBytes();
    const qint64 time = m_host.now();
    if (!m_samples.empty() && time < m_samples.back().first)
        m_samples.clear(); // a clock that went back starts the window again
    m_samples.emplace_back(time, received);
    // The oldest sample kept is the last one at most a window old: after a stall as long as
    // the window every sample kept holds the same count, and the speed is 0.
    while (m_samples.size() > 1 && time - m_samples.front().first > kSpeedWindowMilliseconds)
        m_samples.pop_front();
    const auto &[firstTime, firstBytes] = m_samples.front();
    const double speed = time > firstTime ? double(received - firstBytes) * 1000.0 / double(time - firstTime) : 0.0;

    const DownloadItem &current = store.items().at(*row);
    if (current.receivedBytes != received || current.speedBytesPerSecond != speed) {
        DownloadItem record = current;
        record.receivedBytes = received;
        record.speedBytesPerSecond = speed;
        store.update(*row, record);
    }
    // The part files are the resume state: the list's count is only a hint between writes.
    if (time - m_lastWrite >= kProgressWriteMilliseconds || time < m_lastWrite) {
        m_lastWrite = time;
        store.persist();
    }
}

void TransferRun::spanEnded(const std::optional<TransferFailure> &failure)
{
    // A failing span does not stop the others: the first failure is reported once all ended.
    if (failure && !m_firstFailure)
        m_firstFailure = failure;
    if (--m_runningWorkers > 0) {
        m_host.connectionsChanged();
        return;
    }
    m_limits.clear();
    m_host.connectionsChanged();
    // The last bytes count before the merge, which may wait for a pool thread.
    if (!m_firstFailure)
        sampleProgress();
    m_progressTimer.stop();
    m_workers.clear();
    if (m_firstFailure) {
        if (m_firstFailure->transferError() == TransferError::resumedDataChanged()) {
            discardParts();
            if (!m_cancelled && !m_restartedFromZero) {
                restartFromZero();
                return;
            }
        }
        fail(m_firstFailure->message());
    }
    else
        downloadPhaseEnded();
    releaseParts();
}

void TransferRun::startJoin(const DownloadItem &record)
{
    qCDebug(lcManager) << "run" << m_id << "joining the parts";
    m_state = State::Joining;
    QThreadPool::globalInstance()->start(
        [mailbox = m_mailbox, stop = m_stopFileWork, request = m_host.parts().mergeRequest(record)] {
            auto outcome = partjoiner::joinParts(request, stop.get());
            mailbox->post([outcome = std::move(outcome)](TransferRun *run) { run->fileWorkEnded(outcome); });
        });
}

void TransferRun::startStaging(const QString &stagedPath, const QString &folder)
{
    qCDebug(lcManager) << "run" << m_id << "copying the file to another file system";
    const QString tempPath = m_host.parts().mergeRequest(m_planned).tempPath;
    QThreadPool::globalInstance()->start([mailbox = m_mailbox, stop = m_stopFileWork, stagedPath, folder, tempPath] {
        auto outcome = partjoiner::stageBeside(stagedPath, folder, stop.get());
        if (stagedPath != tempPath)
            QFile::remove(stagedPath); // an earlier copy: the new one replaces it
        mailbox->post([outcome = std::move(outcome)](TransferRun *run) { run->fileWorkEnded(outcome); });
    });
}

void TransferRun::fileWorkEnded(const std::variant<partjoiner::Joined, partjoiner::JoinFailure> &outcome)
{
    if (const auto *joined = std::get_if<partjoiner::Joined>(&outcome)) {
        joinEnded(joined->stagedPath);
    } else {
        const auto &failure = std::get<partjoiner::JoinFailure>(outcome);
        if (const auto *fault = std::get_if<FileFault>(&failure))
            fail(describe(*fault));
        else if (std::holds_alternative<partjoiner::Stopped>(failure))
            fail(TransferFailure::cancelled().message());
        else
            fail(TransferError::incompletePart().errorDescription());
    }
    releaseParts();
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
