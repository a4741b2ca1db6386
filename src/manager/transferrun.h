#pragma once

#include "engine/proberesult.h"
#include "engine/resumecheck.h"
#include "engine/transferfailure.h"
#include "manager/partjoiner.h"
#include "manager/runmailbox.h"
#include "model/downloaditem.h"
#include "platform/httptypes.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace pelumbra {

namespace platform {
class ReceiveLimit;
}

class ChecksumCheck;
struct ChecksumOutcome;
class RangeProbe;
class RunHost;
class SegmentWorker;

// One run of one transfer, from the probe to the finished file, owned by the manager (its
// QObject parent) and listed in its run table while it is the transfer's current run. It waits
// at three points (the probe, the download phase, the merge); after each it looks its record
// up again and checks its cancellation. `pause` and `remove` cancel it: its segment workers
// stop their connections at once and the run then records only what is on disk.
// It keeps the run's own state: the bytes counted per span, the speed samples, the attempts.
// Everything here runs on the main thread; other threads reach the run through its mailbox,
// except the byte counts: each span's worker adds every block it wrote to an atomic counter
// on the network thread, and a timer on the main thread samples the counters a few times a
// second and sends one update of the record.
//
// The download phase keeps at most the record's number of connections busy. A span whose
// connection failed on the way (reset, cut short, a busy server) tries again from its bytes on
// disk after a growing wait, a bounded number of times, while the others go on; a server that
// turns extra connections away leaves the transfer with the ones it accepted. A connection
// with nothing left to do takes over the back of the span that would finish last (the span is
// split: it keeps its front, a new span takes the back), where that makes the file finish
// sooner. The record's spans always say what each part file holds, so a crash at any moment
// resumes to the same bytes.
class TransferRun : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Created,     // waits for the event loop to start it
        Probing,     // asks the server for the size, the ranges and the validators
        Downloading, // the segment workers fill the part files
        Joining,     // the part files are joined into the finished file off the main thread
        Verifying,   // the joined file's checksum is compared off the main thread, before it is placed
        Ended,       // the record holds the outcome; the run deletes itself
    };
    Q_ENUM(State)

    TransferRun(RunHost &host, const QUuid &id, QObject *parent);
    ~TransferRun() override;

    QUuid id() const { return m_id; }
    State state() const { return m_state; }
    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // True while its workers or its merge may still write into the part folder.
    bool isWritingParts() const
    {
        return m_runningWorkers > 0 || m_state == State::Joining || m_state == State::Verifying;
    }
    // The number of connections the download phase uses at most: the record's, fewer after the
    // server turned connections away.
    int allowedConnections() const { return m_allowedConnections; }
    bool isJoining() const { return m_state == State::Joining; }
    // While joining: the share of the file joined so far (0 when its size is unknown).
    std::optional<double> joinedFraction() const;
    // The connections receiving now.
    int liveConnections() const { return m_cancelled ? 0 : m_runningWorkers; }
    // The transfer's own speed limit (0: none), which all its connections share together.
    void setSpeedLimit(qint64 bytesPerSecond);
    // How much of the joined file its checksum check has read (0...1), while it runs.
    std::optional<double> verifiedFraction() const;

    // The bytes counted for a span in this run (what was on disk when it began included), or
    // none when the span is not downloading.
    std::optional<qint64> spanBytes(qint64 span) const;
    // Adds `delta` bytes to span `span`'s counter, as its worker does for every chunk written.
    void countBytes(qint64 span, qint64 delta);
    // Reads the counters now (the timer does so every kProgressIntervalMilliseconds): the record's
    // received bytes and its speed over the last kSpeedWindowMilliseconds, in one update, and
    // the list file at most every kProgressWriteMilliseconds.
    void sampleProgress();
    // The wait the transfer is in, when it waits for a new attempt with nothing else running.
    std::optional<RetryNote> retryNote() const;

    static constexpr int kProgressIntervalMilliseconds = 250;
    static constexpr qint64 kSpeedWindowMilliseconds = 2000;
    static constexpr qint64 kProgressWriteMilliseconds = 5000;
    // A span is split only when at least this much of it is left.
    static constexpr qint64 kMinimumSplitBytes = qint64(1) << 20;

signals:
    // The workers and the merge have all ended: nothing of this run writes any more.
    void partsReleased();

private:
    // Mechanics of the three waits (transferrun.cpp).
    void startProbe(const QUrl &url);
    void probeFailed(const TransferFailure &failure);
    void startWorkers();
    // Starts the next attempt of a span on a connection of its own.
    void launch(qint64 index);
    // Gives every free connection work: a span whose wait is over, else the back of a span.
    void fillConnections();
    // Splits the span that would finish last for a free connection; false when none is worth it.
    bool splitForFreeConnection();
    // A resume writes nothing new until the server's bytes matched bytes already held: the
    // first unfinished span that can compare goes alone, the others follow once it matched.
    // Returns true while that check holds the other spans back.
    bool holdForResumeCheck();
    void resumeMatched();
    void resumeCheckEnded(const ResumeCheck::Outcome &outcome);
    // The span that ends where `span` starts, when its part file holds all of it.
    std::optional<ByteSpan> completeSpanBefore(const ByteSpan &span) const;
    // The end of that span (up to what a resume compares), else nothing.
    QByteArray heldBefore(const ByteSpan &span) const;
    // Connections running, waiting for their next attempt or handing their span over.
    int busyConnections() const;
    // Stops the connection that has been silent longest, past the stall time, so that its span
    // goes on at once over a free connection; false when none has stalled.
    bool handOverStalledSpan();
    void spanEnded(qint64 index, const std::optional<TransferFailure> &failure);
    // Writes retryNote() into the record when it changed.
    void publishRetryNote();
    // Ends the download phase once no attempt runs and none is due.
    void endDownloadPhaseIfIdle();
    void startJoin(const DownloadItem &record);
    // The next step of the join: the next span appended (or, with one span left, the joined
    // file checked and flushed), after the files in `leftovers` are deleted.
    void joinStep(const QStringList &leftovers);
    // A span's part file is inside the joined file: the record says so, its part file goes.
    void partAppended(const std::optional<partjoiner::JoinFailure> &failure);
    // Copies the merged file beside its target folder (another file system), then places it.
    void startStaging(const QString &stagedPath, const QString &folder);
    // The outcome of a join or a staging copy, on the main thread.
    void fileWorkEnded(const std::variant<partjoiner::Joined, partjoiner::JoinFailure> &outcome);
    void releaseParts();
    // The record asks for a checksum the joined file has not been checked against yet
    // (checksumstep.cpp): the check starts, and false is returned.
    bool checksumChecked(const DownloadItem &record, const QString &stagedPath);
    void checksumEnded(const ChecksumOutcome &outcome, const QString &stagedPath);

    // The steps that read and write the record (execution.cpp).
    void probeEnded(const ProbeResult &result);
    void downloadPhaseEnded();
    void joinEnded(const QString &stagedPath);
    void complete(const QString &finishedPath);
    void fail(const QString &message);
    // The server's file changed behind the same validators: no byte on disk may be continued.
    void discardParts();
    // Once per run, after discardParts: the file is probed and downloaded again, and the user told.
    void restartFromZero();
    // The address the link led to is gone (401, 403, 404, 410, or no connection at all): the
    // link is probed again, once a run, and the download goes on where it leads now if the
    // file is still the same.
    bool goBackThroughLink();
    void endWithoutChanges();
    void end(bool changedRecord);
    bool isCurrentRun() const;

    RunHost &m_host;
    QUuid m_id;
    State m_state = State::Created;
    bool m_cancelled = false;
    std::shared_ptr<Mailbox<TransferRun>> m_mailbox;

    QUrl m_url;
    // Where the probe's answer came from, after the link's redirects: spans, splits and
    // retries go there, so every span comes from the same copy of the file.
    QUrl m_spanUrl;
    // The resolved address stopped working once in this run and the link was probed again.
    bool m_wentBackThroughLink = false;
    // This run resumes bytes on disk and no request has matched them yet; the span whose
    // request compares them, or the separate check where no span can.
    bool m_resumeUnchecked = false;
    qint64 m_checkingSpan = -1;
    std::shared_ptr<ResumeCheck> m_resumeCheck;
    int m_resumeCheckFailures = 0;
    platform::HttpHeaders m_siteHeaders; // sent with the probe and every span
    DownloadItem m_planned;              // the record as planned: size, validators, spans
    std::shared_ptr<RangeProbe> m_probe;
    // The worker of the only span of a server without ranges, which takes the probe's answer
    // when that is the whole file; until its span starts, with the counter it uses.
    std::shared_ptr<SegmentWorker> m_keptBody;
    std::shared_ptr<std::atomic<qint64>> m_keptBodyCount;
    int m_probeFailures = 0;
    // A wait for a new attempt: until when (real monotonic milliseconds), which attempt, and why.
    struct Retry
    {
        qint64 atMs = 0;
        int attempt = 0;
        QString reason;
        bool serverAsked = false;
    };
    std::optional<Retry> m_probeRetry;
    bool m_decodeContent = false; // the server compresses its answers: decoded, one connection
    // The server compresses its answers and a checksum is given: kept as sent, one connection;
    // the checksum step decodes them when the bytes as sent do not match.
    std::optional<ContentCoding> m_keptEncoded;
    // The transfer's own limit, under the limit of all transfers: the probe and every connection
    // of the run receive through it.
    std::shared_ptr<platform::ReceiveLimit> m_limit;
    int m_runningWorkers = 0;
    int m_allowedConnections = 1;
    std::optional<TransferFailure> m_firstFailure;
    QTimer m_retryTimer; // the next span whose wait is over
    std::shared_ptr<std::atomic<qint64>> m_joined = std::make_shared<std::atomic<qint64>>(0);
    QString m_joinedPath; // the part file the join grows into the whole file
    // The spans the file was downloaded in, which the completed record keeps (the join makes
    // them one while it runs).
    QList<ByteSpan> m_downloadedSpans;
    bool m_restartedFromZero = false;
    // Turned on by a cancellation or the run's end: a join or a staging copy off the main
    // thread stops at its next step and removes what it wrote; the parts stay.
    std::shared_ptr<std::atomic<bool>> m_stopFileWork = std::make_shared<std::atomic<bool>>(false);

    // Per span: the bytes on disk when its current attempt began and the counter its worker
    // adds to; the attempt itself; the failures in a row; the measured rate.
    struct SpanCount
    {
        qint64 onDisk = 0;
        std::shared_ptr<std::atomic<qint64>> written = std::make_shared<std::atomic<qint64>>(0);
        std::shared_ptr<SegmentWorker> worker; // while an attempt runs
        int failures = 0;
        qint64 retryAt = 0;  // real monotonic milliseconds: a waiting span starts no sooner
        qint64 furthest = 0; // the most bytes on disk any attempt reached
        std::optional<Retry> lastFailure;
        bool ended = false; // complete, or given up
        qint64 sampledBytes = -1;
        double rate = 0;          // bytes per second of the last attempt, smoothed; 0 while unknown
        bool setUpNoted = false;  // the attempt's wait for its answer is in m_setUpMs
        bool handingOver = false; // the attempt was stopped as stalled: the span goes on at once
        qint64 length = -1;       // the span's length, when it has an end: nothing counts past it

        static SpanCount starting(qint64 onDisk)
        {
            SpanCount count;
            count.onDisk = onDisk;
            return count;
        }
    };
    void startCounting(const DownloadItem &record);
    qint64 countedBytes() const;
    qint64 spanCount(const SpanCount &count) const
    {
        const qint64 bytes = count.onDisk + count.written->load(std::memory_order_relaxed);
        return count.length >= 0 ? std::min(bytes, count.length) : bytes;
    }
    QMap<qint64, SpanCount> m_spans;
    // How long this run's requests waited for their answers: what a split's new connection
    // costs before its first byte.
    std::vector<qint64> m_setUpMs;
    void noteSetUp(SpanCount &count);
    double setUpSeconds() const;
    std::deque<std::pair<qint64, qint64>> m_samples;
    qint64 m_lastWrite = 0;
    QTimer m_progressTimer;

    // The checksum check of the joined file (checksumstep.cpp).
    std::unique_ptr<ChecksumCheck> m_checksum;
    bool m_checksumMatched = false;
    std::pair<qint64, qint64> m_verified{0, 0}; // bytes read, file size
};

} // namespace pelumbra
