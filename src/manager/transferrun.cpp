// The mechanics of a run: its three waits and their cancellation, and its progress. The steps
// that read and write the record live in execution.cpp.
#include "manager/transferrun.h"

#include "manager/logging.h"

#include "engine/checksum.h"
#include "engine/partfile.h"
#include "engine/rangeprobe.h"
#include "engine/resumecheck.h"
#include "engine/segmentworker.h"
#include "manager/finishjournal.h"
#include "manager/partjoiner.h"
#include "manager/partlayout.h"
#include "manager/runhost.h"
#include "manager/transferstore.h"
#include "model/transfererror.h"
#include "platform/receivelimit.h"

#include "platform/httptypes.h"
#include "platform/language.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

namespace pelumbra {

namespace {

// Milliseconds of the system's monotonic clock: the waits between attempts are real time, also
// where a test moves the run's clock by hand.
qint64 realMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A connection the server turned away: a busy answer, a refused connection, or one closed or
// reset before a single byte of the body.
bool turnedAway(const TransferFailure &failure, qint64 gained)
{
    if (failure.refusesConnection())
        return true;
    const int code = failure.platformCode();
    return gained == 0
        && (code == platform::kCurlGotNothing || code == platform::kCurlReceiveError || code == platform::kCurlSendError);
}

// Spreads the next attempts of connections that failed together over a quarter either way.
double retryJitter()
{
    return 0.75 + QRandomGenerator::global()->bounded(0.5);
}

// What a new connection is assumed to need before its first byte arrives, in seconds, until
// this run has measured its own: the split leaves the running connection this much more.
constexpr double kAssumedSetUpSeconds = 0.2;
// A split must bring the end of the span forward by at least this much, and by at least what
// a new connection costs.
constexpr double kWorthwhileSeconds = 0.5;

} // namespace

TransferRun::TransferRun(RunHost &host, const QUuid &id, QObject *parent)
    : QObject(parent), m_host(host), m_id(id), m_mailbox(std::make_shared<Mailbox<TransferRun>>(this))
{
    const std::optional<DownloadItem> record = host.store().item(id);
    m_limit = std::make_shared<platform::ReceiveLimit>(record ? record->choices.speedLimit.value_or(0) : 0,
                                                       host.totalLimit());
    m_progressTimer.setInterval(kProgressIntervalMilliseconds);
    connect(&m_progressTimer, &QTimer::timeout, this, &TransferRun::sampleProgress);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Probing && !m_probe)
            startProbe(m_url);
        else
            fillConnections();
    });
}

TransferRun::~TransferRun()
{
    m_mailbox->close();
    m_stopFileWork->store(true);
    // Only reached while work is pending when the manager itself goes away: stop it too.
    for (const SpanCount &count : std::as_const(m_spans)) {
        if (count.worker)
            count.worker->cancel();
    }
    if (m_probe)
        m_probe->cancel();
    if (m_keptBody)
        m_keptBody->cancel();
    if (m_resumeCheck)
        m_resumeCheck->cancel();
}

void TransferRun::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_stopFileWork->store(true);
    m_retryTimer.stop();
    qCDebug(lcManager) << "run" << m_id << "cancelled in state" << m_state;
    // The probe is left to finish (the run then ends without changes); the workers stop their
    // connections at once, also stalled ones, and end with a cancellation.
    for (const SpanCount &count : std::as_const(m_spans)) {
        if (count.worker)
            count.worker->cancel();
    }
    if (m_checksum)
        m_checksum->cancel();
    if (m_keptBody)
        m_keptBody->cancel();
    if (m_resumeCheck)
        m_resumeCheck->cancel();
    // Spans that only waited for their next attempt: nothing else would end the phase. A probe
    // that waited likewise ends the run.
    if (m_state == State::Downloading && m_runningWorkers == 0)
        QTimer::singleShot(0, this, &TransferRun::endDownloadPhaseIfIdle);
    else if (m_state == State::Probing && !m_probe)
        QTimer::singleShot(0, this, &TransferRun::endWithoutChanges);
}

void TransferRun::startProbe(const QUrl &url)
{
    qCDebug(lcManager) << "run" << m_id << "probing";
    m_state = State::Probing;
    m_probe = std::make_shared<RangeProbe>(m_host.http());
    m_probe->setExtraHeaders(m_siteHeaders);
    // A server without ranges answers the probe with the whole file: the worker of the file's
    // only span (index 0, as planned for such a server) takes that body. So does a server that
    // sends the whole file for the first byte, for the front of a fresh download: the taker's
    // part file starts over, so never where a part file holds an earlier run's bytes.
    m_keptBodyCount = std::make_shared<std::atomic<qint64>>(0);
    auto onProgress = [counter = m_keptBodyCount](qint64 bytes) { counter->fetch_add(bytes, std::memory_order_relaxed); };
    m_keptBody = std::make_shared<SegmentWorker>(m_host.http(), url, ByteSpan{0, 0, std::nullopt}, std::nullopt,
                                                 m_host.parts().partPath(m_id, 0), false, std::nullopt, std::nullopt,
                                                 std::move(onProgress));
    const std::optional<DownloadItem> record = m_host.store().item(m_id);
    m_probe->keepWholeBody(m_keptBody->answerTaker(), m_limit, record && record->spans.isEmpty());
    m_probe->run(url, [mailbox = m_mailbox](ProbeOutcome outcome) {
        mailbox->post([outcome = std::move(outcome)](TransferRun *run) {
            run->m_probe.reset();
            const auto *result = std::get_if<ProbeResult>(&outcome);
            if (!result || !result->bodyKept)
                run->m_keptBody.reset();
            if (result)
                run->probeEnded(*result);
            else
                run->probeFailed(std::get<TransferFailure>(outcome));
        });
    });
}

void TransferRun::probeFailed(const TransferFailure &failure)
{
    // A server nobody answers at all is not tried again: the link is likely wrong.
    const bool retry = failure.isTransient() && failure.platformCode() != platform::kCurlCouldNotConnect;
    const RetryPolicy &policy = m_host.retryPolicy();
    if (m_cancelled || !retry || ++m_probeFailures > policy.retries) {
        fail(failure.message());
        return;
    }
    const qint64 delay = policy.delayMs(m_probeFailures, failure.retryAfterSeconds(), retryJitter());
    qCDebug(lcManager) << "run" << m_id << "probe failed, again in" << delay << "ms:" << failure.message();
    m_probeRetry = Retry{realMs() + delay, m_probeFailures, failure.retryReason(), failure.retryAfterSeconds().has_value()};
    m_retryTimer.start(int(std::min<qint64>(delay, std::numeric_limits<int>::max())));
    m_progressTimer.start(); // the row counts the wait down
    publishRetryNote();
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
    m_allowedConnections = int(std::clamp<qint64>(m_planned.connectionCount, 1, 1024));
    // A server that turned connections away lately gets no more than it accepted then.
    if (const std::optional<int> ceiling = m_host.connectionCeiling(m_spanUrl))
        m_allowedConnections = std::min(m_allowedConnections, *ceiling);
    // Bytes of an earlier run beside spans still to fetch: the server must prove it still has
    // the same file before anything new is written next to them.
    const bool anyHeld = std::any_of(m_spans.cbegin(), m_spans.cend(), [](const SpanCount &c) { return c.onDisk > 0; });
    const bool anyMissing = std::any_of(m_spans.cbegin(), m_spans.cend(),
                                        [](const SpanCount &c) { return c.length < 0 || c.onDisk < c.length; });
    m_resumeUnchecked = m_planned.rangeSupported.value_or(false) && !m_keptBody && anyHeld && anyMissing;
    m_checkingSpan = -1;
    m_resumeCheckFailures = 0;
    m_progressTimer.start();
    fillConnections();
}

void TransferRun::launch(qint64 index)
{
    const auto span = std::find_if(m_planned.spans.cbegin(), m_planned.spans.cend(),
                                   [index](const ByteSpan &s) { return s.index == index; });
    SpanCount &count = m_spans[index];
    if (span == m_planned.spans.cend() || count.worker)
        return;
    const bool useRange = m_planned.rangeSupported.value_or(false);
    count.onDisk = useRange ? m_host.parts().spanBytesOnDisk(m_planned, *span) : 0;
    count.sampledBytes = -1;
    count.setUpNoted = false;
    if (m_keptBody && span->start == 0) {
        // The probe's answer is this span's body, arriving already; with ranges it stops at
        // the span's end (what it received past it before the plan stays uncounted).
        if (useRange && span->end)
            m_keptBody->endAt(*span->end);
        count.onDisk = 0;
        count.written = m_keptBodyCount;
        count.worker = std::exchange(m_keptBody, nullptr);
    } else {
        count.written = std::make_shared<std::atomic<qint64>>(0);
        // Called on the network thread for every block written: no queued call, one atomic add.
        auto onProgress = [counter = count.written](qint64 bytes) {
            counter->fetch_add(bytes, std::memory_order_relaxed);
        };
        count.worker = std::make_shared<SegmentWorker>(m_host.http(), m_spanUrl, *span, m_planned.totalBytes,
                                                       m_host.parts().partPath(m_planned, index), useRange,
                                                       m_planned.etag, m_planned.lastModified, std::move(onProgress));
        count.worker->setDecodeContent(m_decodeContent);
        count.worker->setExtraHeaders(m_siteHeaders);
        if (useRange && count.onDisk < SegmentWorker::kResumeOverlapBytes)
            count.worker->setHeldBefore(heldBefore(*span));
        if (index == m_checkingSpan) {
            count.worker->setOnResumeMatched([mailbox = m_mailbox] {
                mailbox->post([](TransferRun *run) { run->resumeMatched(); });
            });
        }
        count.worker->setReceiveLimit(m_limit);
    }
    ++m_runningWorkers;
    m_host.connectionsChanged();
    count.worker->run([mailbox = m_mailbox, index](std::optional<TransferFailure> failure) {
        mailbox->post([index, failure = std::move(failure)](TransferRun *run) { run->spanEnded(index, failure); });
    });
}

std::optional<ByteSpan> TransferRun::completeSpanBefore(const ByteSpan &span) const
{
    for (const ByteSpan &before : std::as_const(m_planned.spans)) {
        if (before.end && *before.end + 1 == span.start)
            return m_host.parts().spanBytesOnDisk(m_planned, before) == *before.end - before.start + 1
                ? std::optional(before)
                : std::nullopt;
    }
    return std::nullopt;
}

QByteArray TransferRun::heldBefore(const ByteSpan &span) const
{
    const std::optional<ByteSpan> before = completeSpanBefore(span);
    if (!before)
        return {};
    const qint64 length = *before->end - before->start + 1;
    return readPartTail(m_host.parts().partPath(m_planned, before->index), length,
                        std::min(length, SegmentWorker::kResumeOverlapBytes))
        .value_or(QByteArray());
}

bool TransferRun::holdForResumeCheck()
{
    if (!m_resumeUnchecked)
        return false;
    if (m_resumeCheck)
        return true;
    if (m_checkingSpan >= 0) {
        const SpanCount &count = m_spans[m_checkingSpan];
        if (count.worker)
            return true;
        if (count.ended) {
            m_checkingSpan = -1; // it ended without comparing (a permanent failure): nothing is held back
            m_resumeUnchecked = false;
            return false;
        }
        if (count.retryAt > realMs()) {
            m_retryTimer.start(int(std::clamp<qint64>(count.retryAt - realMs(), 0, std::numeric_limits<int>::max())));
            return true;
        }
        launch(m_checkingSpan);
        return true;
    }
    // The first unfinished span that compares held bytes: its own, or those of the span before it.
    for (const ByteSpan &span : std::as_const(m_planned.spans)) {
        const SpanCount &count = m_spans[span.index];
        if (count.ended || (count.length >= 0 && count.onDisk >= count.length))
            continue;
        // Its bytes are read once, when its worker starts.
        if (count.onDisk > 0 || completeSpanBefore(span)) {
            m_checkingSpan = span.index;
            launch(span.index);
            return true;
        }
    }
    // Every unfinished span is empty and comes before every finished one: a request of its own
    // compares the end of the first span that holds bytes.
    for (const ByteSpan &span : std::as_const(m_planned.spans)) {
        const qint64 onDisk = m_spans[span.index].onDisk;
        if (onDisk <= 0)
            continue;
        const qint64 count = std::min(onDisk, SegmentWorker::kResumeOverlapBytes);
        const std::optional<QByteArray> held = readPartTail(m_host.parts().partPath(m_planned, span.index), onDisk, count);
        if (!held)
            continue;
        const std::optional<QString> validator = m_planned.etag ? m_planned.etag : m_planned.lastModified;
        m_resumeCheck = std::make_shared<ResumeCheck>(m_host.http(), m_spanUrl, span.start + onDisk - count, *held,
                                                      validator, m_siteHeaders);
        m_resumeCheck->run([mailbox = m_mailbox](ResumeCheck::Outcome outcome) {
            mailbox->post([outcome = std::move(outcome)](TransferRun *run) { run->resumeCheckEnded(outcome); });
        });
        return true;
    }
    m_resumeUnchecked = false; // nothing readable to compare
    return false;
}

void TransferRun::resumeMatched()
{
    if (!m_resumeUnchecked)
        return;
    qCDebug(lcManager) << "run" << m_id << "the server still has the bytes on disk: every span may go on";
    m_resumeUnchecked = false;
    m_checkingSpan = -1;
    fillConnections();
}

void TransferRun::resumeCheckEnded(const ResumeCheck::Outcome &outcome)
{
    m_resumeCheck.reset();
    if (m_cancelled || m_state != State::Downloading) {
        endDownloadPhaseIfIdle();
        return;
    }
    if (const auto *verdict = std::get_if<ResumeCheck::Verdict>(&outcome)) {
        if (*verdict == ResumeCheck::Verdict::Matched) {
            resumeMatched();
            return;
        }
        m_firstFailure = TransferFailure(TransferError::resumedDataChanged());
    } else {
        const TransferFailure &failure = std::get<TransferFailure>(outcome);
        if (failure.isTransient() && ++m_resumeCheckFailures <= m_host.retryPolicy().retries) {
            const qint64 delay = m_host.retryPolicy().delayMs(m_resumeCheckFailures, failure.retryAfterSeconds());
            m_retryTimer.start(int(std::min<qint64>(delay, std::numeric_limits<int>::max())));
            return;
        }
        m_firstFailure = failure;
    }
    endDownloadPhaseIfIdle();
}

int TransferRun::busyConnections() const
{
    int busy = m_runningWorkers;
    for (const SpanCount &count : m_spans) {
        // Spans held back by a resume's check wait for it, not for a connection.
        if (count.handingOver || (!count.ended && !count.worker && !m_resumeUnchecked))
            ++busy;
    }
    return busy;
}

bool TransferRun::handOverStalledSpan()
{
    if (!m_planned.rangeSupported.value_or(false) || m_decodeContent || m_cancelled || m_firstFailure
        || m_state != State::Downloading)
        return false;
    // A new connection may take a while to answer on a slow server: it is not taken for stalled.
    const qint64 stallMs = std::max<qint64>(m_host.retryPolicy().stallHandOverMs, qint64(3000 * setUpSeconds()));
    SpanCount *stalled = nullptr;
    qint64 longest = stallMs - 1;
    qint64 stalledIndex = -1;
    for (const ByteSpan &span : std::as_const(m_planned.spans)) {
        SpanCount &count = m_spans[span.index];
        if (!count.worker || count.handingOver || !span.end)
            continue;
        if (const qint64 silent = count.worker->millisecondsSilent(); silent > longest) {
            longest = silent;
            stalled = &count;
            stalledIndex = span.index;
        }
    }
    if (!stalled)
        return false;
    qCDebug(lcManager) << "run" << m_id << "span" << stalledIndex << "silent for" << longest << "ms: handed over";
    stalled->handingOver = true;
    stalled->worker->cancel(); // what it received is written before it ends
    return true;
}

void TransferRun::fillConnections()
{
    if (m_cancelled || m_firstFailure || m_state != State::Downloading || holdForResumeCheck())
        return;
    int busy = m_runningWorkers;
    const qint64 time = realMs();
    std::optional<qint64> nextDue;
    // Waiting spans first, in the order of the file; one whose wait is not over keeps its place.
    for (const ByteSpan &span : std::as_const(m_planned.spans)) {
        const SpanCount &count = m_spans[span.index];
        if (count.ended || count.worker)
            continue;
        if (count.retryAt > time) {
            ++busy;
            nextDue = std::min(nextDue.value_or(count.retryAt), count.retryAt);
        } else if (busy < m_allowedConnections) {
            launch(span.index);
            ++busy;
        }
    }
    // A silent connection's span goes to the free connection before any span is split.
    busy = busyConnections();
    while (busy < m_allowedConnections && handOverStalledSpan())
        ++busy;
    while (busy < m_allowedConnections && splitForFreeConnection())
        ++busy;
    if (nextDue)
        m_retryTimer.start(int(std::clamp<qint64>(*nextDue - time, 0, std::numeric_limits<int>::max())));
}

bool TransferRun::splitForFreeConnection()
{
    if (!m_planned.rangeSupported.value_or(false) || m_decodeContent)
        return false;
    // The rates measured so far, of running and of finished attempts: their median is what a
    // new connection is expected to get (a few slow connections do not drag it down), and
    // what a span without a rate of its own yet is assumed to get.
    std::vector<double> rates;
    for (const SpanCount &count : std::as_const(m_spans)) {
        if (count.rate > 0)
            rates.push_back(count.rate);
    }
    double typicalRate = 0;
    if (!rates.empty()) {
        std::nth_element(rates.begin(), rates.begin() + qsizetype(rates.size() / 2), rates.end());
        typicalRate = rates[rates.size() / 2];
    }

    // The running span that would finish last.
    qsizetype chosen = -1;
    qint64 chosenNext = 0;
    double chosenTime = -1;
    for (qsizetype i = 0; i < m_planned.spans.size(); ++i) {
        const ByteSpan &span = m_planned.spans.at(i);
        const SpanCount &count = m_spans[span.index];
        if (!count.worker || !span.end)
            continue;
        const qint64 next = std::max(count.worker->nextByte(), span.start + spanCount(count));
        const qint64 remaining = *span.end - next + 1;
        // Without measured rates only a remainder that gives both halves a MiB is split.
        if (remaining < (typicalRate > 0 ? kMinimumSplitBytes : 2 * kMinimumSplitBytes))
            continue;
        const double rate = count.rate > 0 ? count.rate : typicalRate;
        const double time = rate > 0 ? double(remaining) / rate : double(remaining);
        if (time > chosenTime) {
            chosen = i;
            chosenNext = next;
            chosenTime = time;
        }
    }
    if (chosen < 0)
        return false;
    const ByteSpan front = m_planned.spans.at(chosen);
    SpanCount &count = m_spans[front.index];
    const qint64 remaining = *front.end - chosenNext + 1;

    // The running connection keeps as much as it can fetch while the new one sets up and
    // fetches the rest: both end together.
    qint64 keep = remaining / 2;
    qint64 smallestBack = kMinimumSplitBytes;
    const double rate = count.rate > 0 ? count.rate : typicalRate;
    if (rate > 0 && typicalRate > 0) {
        // Measured: a slow connection near its end gives up most of what it has left.
        smallestBack = kMinimumSplitBytes / 8;
        const double setUp = setUpSeconds();
        const double kept = (setUp + double(remaining) / typicalRate) / (1 / rate + 1 / typicalRate);
        keep = std::clamp<qint64>(qint64(kept), 0, remaining);
        const double before = double(remaining) / rate;
        const double after = std::max(double(keep) / rate, setUp + double(remaining - keep) / typicalRate);
        if (before - after < std::max(kWorthwhileSeconds, setUp))
            return false;
    }
    // Whatever the worker receives before it sees the new end stays its own.
    keep = std::max<qint64>(keep, kMinimumSplitBytes / 16);
    if (remaining - keep < smallestBack)
        return false;
    const qint64 backStart = chosenNext + keep;
    if (!count.worker->shrinkTo(backStart - 1))
        return false;

    // The record says what the part files hold before the new span writes its first byte: a
    // crash now resumes to the same file. A part file of that index left behind by an earlier
    // run that never recorded it holds nothing of the new span.
    qint64 newIndex = 0;
    for (const ByteSpan &span : std::as_const(m_planned.spans))
        newIndex = std::max(newIndex, span.index + 1);
    const ByteSpan back{newIndex, backStart, front.end};
    QFile::remove(m_host.parts().partPath(m_planned, newIndex));
    m_planned.spans[chosen].end = backStart - 1;
    m_planned.spans.insert(chosen + 1, back);
    count.length = backStart - front.start;
    TransferStore &store = m_host.store();
    if (const std::optional<int> row = store.index(m_id)) {
        DownloadItem record = store.items().at(*row);
        record.spans = m_planned.spans;
        store.update(*row, record);
        store.persist();
    }
    qCDebug(lcManager) << "run" << m_id << "split span" << front.index << "at" << backStart << "into span" << newIndex
                       << "remaining" << remaining << "rate" << rate << "typical" << typicalRate << "set-up" << setUpSeconds();
    m_spans.insert(newIndex, SpanCount::starting(0));
    m_spans[newIndex].length = *front.end - backStart + 1;
    launch(newIndex);
    return true;
}

void TransferRun::noteSetUp(SpanCount &count)
{
    if (count.setUpNoted || !count.worker)
        return;
    if (const std::optional<qint64> waited = count.worker->millisecondsToAnswer()) {
        count.setUpNoted = true;
        m_setUpMs.push_back(*waited);
    }
}

double TransferRun::setUpSeconds() const
{
    if (m_setUpMs.empty())
        return kAssumedSetUpSeconds;
    // The median: one connection that waited long for a busy server does not stop the splits.
    std::vector<qint64> waits = m_setUpMs;
    const auto middle = waits.begin() + qsizetype(waits.size() / 2);
    std::nth_element(waits.begin(), middle, waits.end());
    return double(*middle) / 1000.0;
}

std::optional<RetryNote> TransferRun::retryNote() const
{
    const qint64 now = realMs();
    std::optional<Retry> waiting;
    if (m_state == State::Probing && !m_probe && m_probeRetry && m_probeRetry->atMs > now)
        waiting = m_probeRetry;
    // While other connections receive, the transfer is not waiting: a span's retry is its own.
    if (m_state == State::Downloading && m_runningWorkers == 0) {
        for (const SpanCount &count : m_spans) {
            if (!count.ended && count.lastFailure && count.retryAt > now && (!waiting || count.retryAt < waiting->atMs))
                waiting = count.lastFailure;
        }
    }
    if (!waiting)
        return std::nullopt;
    RetryNote note;
    note.attempt = waiting->attempt;
    note.attempts = m_host.retryPolicy().retries;
    // From the monotonic clock, so that the wait shown counts down evenly: the record changes
    // with each sample while it waits, and the row's countdown with it.
    note.at = QDateTime::currentDateTime().addMSecs(waiting->atMs - now);
    note.reason = waiting->reason;
    note.serverAsked = waiting->serverAsked;
    return note;
}

void TransferRun::publishRetryNote()
{
    TransferStore &store = m_host.store();
    const std::optional<int> row = store.index(m_id);
    if (!row)
        return;
    const std::optional<RetryNote> note = retryNote();
    if (store.items().at(*row).retry == note)
        return;
    DownloadItem record = store.items().at(*row);
    record.retry = note;
    store.update(*row, record);
}

void TransferRun::setSpeedLimit(qint64 bytesPerSecond)
{
    m_limit->set(bytesPerSecond);
}

void TransferRun::startCounting(const DownloadItem &record)
{
    const bool useRange = record.rangeSupported.value_or(false);
    m_spans.clear();
    for (const ByteSpan &span : std::as_const(record.spans)) {
        const qint64 onDisk = useRange ? m_host.parts().spanBytesOnDisk(record, span) : 0;
        m_spans.insert(span.index, SpanCount::starting(onDisk));
    }
    for (const ByteSpan &span : std::as_const(record.spans)) {
        if (span.end)
            m_spans[span.index].length = *span.end - span.start + 1;
    }
    // The bytes of the probe's answer count from its first one: the part file of the span it
    // fills started over with it.
    if (const auto first = m_spans.find(0); m_keptBody && first != m_spans.end()) {
        first->onDisk = 0;
        first->written = m_keptBodyCount;
    }
    const qint64 time = m_host.now();
    m_samples = {{time, countedBytes()}};
    m_lastWrite = time;
}

qint64 TransferRun::countedBytes() const
{
    qint64 sum = 0;
    for (const SpanCount &span : m_spans)
        sum += spanCount(span);
    return sum;
}

std::optional<qint64> TransferRun::spanBytes(qint64 span) const
{
    const auto count = m_spans.constFind(span);
    if (m_state != State::Downloading || count == m_spans.cend())
        return std::nullopt;
    return spanCount(*count);
}

void TransferRun::countBytes(qint64 span, qint64 delta)
{
    const auto count = m_spans.constFind(span);
    if (count != m_spans.cend())
        count->written->fetch_add(delta, std::memory_order_relaxed);
}

std::optional<double> TransferRun::joinedFraction() const
{
    if (m_state != State::Joining)
        return std::nullopt;
    const qint64 size = m_planned.totalBytes.value_or(0);
    return size > 0 ? std::clamp(double(m_joined->load(std::memory_order_relaxed)) / double(size), 0.0, 1.0) : 0.0;
}

void TransferRun::sampleProgress()
{
    TransferStore &store = m_host.store();
    if (!m_cancelled && m_state == State::Joining) {
        // The record does not change while the parts are joined: its row is told to look
        // again at the join's progress.
        if (const std::optional<int> row = store.index(m_id))
            store.update(*row, store.items().at(*row));
        return;
    }
    if (!m_cancelled && m_state == State::Probing) {
        publishRetryNote();
        return;
    }
    if (m_cancelled || m_state != State::Downloading)
        return;
    const std::optional<int> row = store.index(m_id);
    if (!row || store.items().at(*row).status != TransferStatus::Downloading)
        return; // a pause, a failure or the completion came first

    const qint64 received = countedBytes();
    const qint64 time = m_host.now();
    if (!m_samples.empty() && time < m_samples.back().first)
        m_samples.clear(); // a clock that went back starts the window again
    // Each running span's own rate, smoothed over about a second, for the splits. It counts
    // what arrived, not what was written: a slow connection writes a block only every few
    // hundred milliseconds, and its written count moves in steps.
    const qint64 elapsed = m_samples.empty() ? 0 : time - m_samples.back().first;
    for (SpanCount &count : m_spans) {
        noteSetUp(count);
        const qint64 bytes = count.worker ? count.worker->nextByte() : spanCount(count);
        if (count.worker && count.sampledBytes >= 0 && elapsed > 0) {
            const double rate = double(bytes - count.sampledBytes) * 1000.0 / double(elapsed);
            count.rate = count.rate > 0 ? 0.7 * count.rate + 0.3 * rate : rate;
        }
        if (elapsed > 0 || count.sampledBytes < 0)
            count.sampledBytes = bytes;
    }
    m_samples.emplace_back(time, received);
    // A connection that went silent while another is free hands its span over.
    while (busyConnections() < m_allowedConnections && handOverStalledSpan()) {
    }
    // The oldest sample kept is the last one at most a window old: after a stall as long as
    // the window every sample kept holds the same count, and the speed is 0.
    while (m_samples.size() > 1 && time - m_samples.front().first > kSpeedWindowMilliseconds)
        m_samples.pop_front();
    const auto &[firstTime, firstBytes] = m_samples.front();
    const double speed = time > firstTime ? double(received - firstBytes) * 1000.0 / double(time - firstTime) : 0.0;

    // The connections open now, and the server's ceiling once it turned one away.
    const int open = liveConnections();
    const std::optional<int> ceiling = m_allowedConnections < std::clamp<qint64>(m_planned.connectionCount, 1, 1024)
        ? std::optional(m_allowedConnections)
        : std::nullopt;

    const std::optional<RetryNote> retry = retryNote();
    const DownloadItem &current = store.items().at(*row);
    if (current.receivedBytes != received || current.speedBytesPerSecond != speed || current.openConnections != open
        || current.connectionCeiling != ceiling || current.retry != retry) {
        DownloadItem record = current;
        record.receivedBytes = received;
        record.speedBytesPerSecond = speed;
        record.openConnections = open;
        record.connectionCeiling = ceiling;
        record.retry = retry;
        store.update(*row, record);
    }
    // The part files are the resume state: the list's count is only a hint between writes.
    if (time - m_lastWrite >= kProgressWriteMilliseconds || time < m_lastWrite) {
        m_lastWrite = time;
        store.persist();
    }
}

void TransferRun::spanEnded(qint64 index, const std::optional<TransferFailure> &failure)
{
    SpanCount &count = m_spans[index];
    noteSetUp(count);
    const qint64 gained = count.written->load(std::memory_order_relaxed);
    // The finished attempt's bytes stay counted; a counter of its own for the next attempt.
    count.onDisk += gained;
    count.written = std::make_shared<std::atomic<qint64>>(0);
    count.sampledBytes = -1; // the rate stays: it tells what a connection gets from this server
    count.worker.reset();
    --m_runningWorkers;
    m_host.connectionsChanged();

    const RetryPolicy &policy = m_host.retryPolicy();
    // Failures in a row are counted until an attempt gets further than any before it: a server
    // without ranges that cuts every answer at the same point restarts the span each time and
    // gets nowhere.
    const bool gotFurther = count.onDisk > count.furthest;
    count.furthest = std::max(count.furthest, count.onDisk);
    const bool handedOver = std::exchange(count.handingOver, false) && failure && failure->isCancellation();
    if (handedOver && !m_cancelled && !m_firstFailure) {
        // Silent, not failed: the span goes on at once; a server that sends nothing on any
        // connection still ends the transfer after the usual number of attempts.
        count.failures = gotFurther ? 1 : count.failures + 1;
        count.retryAt = 0;
        if (count.failures > policy.retries) {
            m_firstFailure = TransferFailure::fromHttpError(platform::HttpError{
                platform::HttpError::Kind::Failed,
                QStringLiteral("no data for %1 s").arg(policy.stallHandOverMs / 1000), platform::kCurlTimedOut});
            count.ended = true;
        }
    } else if (!failure || m_cancelled || m_firstFailure || failure->isCancellation()) {
        count.ended = true;
    } else if (!failure->isTransient()) {
        // A failing span does not stop the others: the first failure is reported once all ended.
        m_firstFailure = failure;
        count.ended = true;
    } else if (turnedAway(*failure, gained) && m_runningWorkers > 0) {
        // The server takes fewer connections than the run has: it steps down to those that
        // work, by half at the most each time, and the server's ceiling is kept for later
        // transfers. This span waits for a connection to come free (and for as long as the
        // server asked), and no attempt is counted.
        m_allowedConnections
            = std::max(1, std::min(m_allowedConnections, std::max(m_runningWorkers, m_allowedConnections / 2)));
        m_host.learnConnectionCeiling(m_spanUrl, m_allowedConnections);
        const std::optional<int> asked = failure->retryAfterSeconds();
        count.retryAt = asked ? realMs() + policy.delayMs(1, asked) : 0;
        count.lastFailure = Retry{count.retryAt, count.failures + 1, failure->retryReason(), asked.has_value()};
        qCDebug(lcManager) << "run" << m_id << "turned away on span" << index << "; connections now"
                           << m_allowedConnections;
    } else {
        count.failures = gotFurther ? 1 : count.failures + 1;
        if (count.failures > policy.retries) {
            m_firstFailure = failure;
            count.ended = true;
        } else {
            const qint64 delay = policy.delayMs(count.failures, failure->retryAfterSeconds(), retryJitter());
            count.retryAt = realMs() + delay;
            count.lastFailure = Retry{count.retryAt, count.failures, failure->retryReason(),
                                      failure->retryAfterSeconds().has_value()};
            qCDebug(lcManager) << "run" << m_id << "span" << index << "failed, again in" << delay
                               << "ms:" << failure->message();
        }
    }
    fillConnections();
    endDownloadPhaseIfIdle();
}

void TransferRun::endDownloadPhaseIfIdle()
{
    if (m_state != State::Downloading || m_runningWorkers > 0)
        return;
    const bool due = std::any_of(m_spans.cbegin(), m_spans.cend(), [](const SpanCount &count) { return !count.ended; });
    if (due && !m_cancelled && !m_firstFailure)
        return; // the next attempt waits for its time
    m_retryTimer.stop();
    // The last bytes count before the merge, which may wait for a pool thread.
    if (!m_firstFailure && !m_cancelled)
        sampleProgress();
    m_progressTimer.stop();
    // Bytes on disk that the file no longer has are dropped; the file starts again once.
    if (m_firstFailure && m_firstFailure->transferError() == TransferError::resumedDataChanged()) {
        discardParts();
        if (!m_cancelled && !m_restartedFromZero) {
            restartFromZero();
            return;
        }
    }
    if (m_firstFailure && !m_cancelled && goBackThroughLink())
        return;
    if (m_firstFailure && !m_cancelled)
        fail(m_firstFailure->message());
    else
        downloadPhaseEnded();
    releaseParts();
}

void TransferRun::startJoin(const DownloadItem &record)
{
    qCDebug(lcManager) << "run" << m_id << "joining the parts";
    m_state = State::Joining;
    m_planned.spans = PartLayout::byStart(record.spans);
    m_downloadedSpans = record.spans;
    m_joinedPath = m_host.parts().joinedPath(m_planned);
    m_joined->store(m_planned.spans.isEmpty() ? 0 : PartLayout::spanLength(m_planned.spans.first()).value_or(0));
    m_progressTimer.start();
    sampleProgress();
    joinStep(m_host.parts().leftovers(m_planned));
}

void TransferRun::joinStep(const QStringList &leftovers)
{
    const QList<ByteSpan> &spans = m_planned.spans;
    if (spans.size() <= 1) {
        partjoiner::FinishRequest request{m_joinedPath, m_planned.totalBytes, m_planned.destinationFolder, leftovers};
        QThreadPool::globalInstance()->start(
            [mailbox = m_mailbox, stop = m_stopFileWork, request = std::move(request)] {
                auto outcome = partjoiner::finishJoin(request, stop.get());
                mailbox->post([outcome = std::move(outcome)](TransferRun *run) { run->fileWorkEnded(outcome); });
            });
        return;
    }
    const ByteSpan &first = spans.at(0);
    const ByteSpan &next = spans.at(1);
    if (!first.end || next.start != *first.end + 1) {
        // A gap or an overlap between two spans: never joined into a wrong file.
        fileWorkEnded(partjoiner::JoinFailure{partjoiner::IncompleteFile{}});
        return;
    }
    partjoiner::AppendRequest request{m_joinedPath,
                                      *PartLayout::spanLength(first),
                                      m_host.parts().partPath(m_planned, next.index),
                                      PartLayout::spanLength(next),
                                      leftovers,
                                      m_joined};
    QThreadPool::globalInstance()->start([mailbox = m_mailbox, stop = m_stopFileWork, request = std::move(request)] {
        auto failure = partjoiner::appendPart(request, stop.get());
        mailbox->post([failure = std::move(failure)](TransferRun *run) { run->partAppended(failure); });
    });
}

void TransferRun::partAppended(const std::optional<partjoiner::JoinFailure> &failure)
{
    if (failure) {
        fileWorkEnded(*failure);
        return;
    }
    finishjournal::killPointForTests("join-appended");
    // From now on the record counts the next span as inside the first one's part file. Until the
    // list is on disk, a crash finds that part file longer than its span and cuts it back.
    const ByteSpan next = m_planned.spans.takeAt(1);
    m_planned.spans.first().end = next.end;
    QStringList leftovers;
    TransferStore &store = m_host.store();
    if (const std::optional<int> row = store.index(m_id)) {
        DownloadItem record = store.items().at(*row);
        record.spans = m_planned.spans;
        store.update(*row, record);
        // A list that cannot be written keeps the appended part until the end of the join.
        if (store.persist()) {
            finishjournal::killPointForTests("join-recorded");
            leftovers.append(m_host.parts().partPath(m_planned, next.index));
        }
    }
    if (m_cancelled) {
        fileWorkEnded(partjoiner::JoinFailure{partjoiner::Stopped{}});
        return;
    }
    joinStep(leftovers);
}

void TransferRun::startStaging(const QString &stagedPath, const QString &folder)
{
    qCDebug(lcManager) << "run" << m_id << "copying the file to another file system";
    QThreadPool::globalInstance()->start(
        [mailbox = m_mailbox, stop = m_stopFileWork, stagedPath, folder, joinedPath = m_joinedPath] {
            auto outcome = partjoiner::stageBeside(stagedPath, folder, stop.get());
            if (stagedPath != joinedPath)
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
        // The parts stay where they are: the message says where, for a user who needs room first.
        const auto kept = [this](const QString &message) {
            return translate("TransferRun", "%1 The downloaded data is kept in %2; retry to join it again.")
                .arg(message, m_host.parts().partFolder(m_id));
        };
        if (const auto *fault = std::get_if<FileFault>(&failure))
            fail(kept(describe(*fault)));
        else if (std::holds_alternative<partjoiner::Stopped>(failure))
            fail(TransferFailure::cancelled().message());
        else
            fail(kept(TransferError::incompletePart().errorDescription()));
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
