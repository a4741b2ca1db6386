#pragma once

#include "engine/proberesult.h"
#include "engine/transferfailure.h"
#include "manager/partjoiner.h"
#include "manager/runmailbox.h"
#include "model/downloaditem.h"
#include "platform/httptypes.h"

#include <QMap>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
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
// It keeps the run's own state: the bytes counted per span and the speed samples.
// Everything here runs on the main thread; other threads reach the run through its mailbox,
// except the byte counts: each span's worker adds every chunk it wrote to an atomic counter
// on the network thread, and a timer on the main thread samples the counters a few times a
// second and sends one update of the record.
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
    bool isJoining() const { return m_state == State::Joining; }
    // The connections receiving now, and the receive limit each is given (0: none).
    int liveConnections() const { return m_cancelled ? 0 : m_runningWorkers; }
    void limitConnections(qint64 bytesPerSecond);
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

    static constexpr int kProgressIntervalMilliseconds = 250;
    static constexpr qint64 kSpeedWindowMilliseconds = 2000;
    static constexpr qint64 kProgressWriteMilliseconds = 5000;

signals:
    // The workers and the merge have all ended: nothing of this run writes any more.
    void partsReleased();

private:
    // Mechanics of the three waits (transferrun.cpp).
    void startProbe(const QUrl &url);
    void startWorkers();
    void spanEnded(const std::optional<TransferFailure> &failure);
    void startJoin(const DownloadItem &record);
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
    void endWithoutChanges();
    void end(bool changedRecord);
    bool isCurrentRun() const;

    RunHost &m_host;
    QUuid m_id;
    State m_state = State::Created;
    bool m_cancelled = false;
    std::shared_ptr<Mailbox<TransferRun>> m_mailbox;

    QUrl m_url;
    platform::HttpHeaders m_siteHeaders; // sent with the probe and every span
    DownloadItem m_planned; // the record as planned: size, validators, spans
    std::shared_ptr<RangeProbe> m_probe;
    std::vector<std::shared_ptr<SegmentWorker>> m_workers;
    std::vector<std::shared_ptr<platform::ReceiveLimit>> m_limits; // one per worker
    int m_runningWorkers = 0;
    std::optional<TransferFailure> m_firstFailure;
    bool m_restartedFromZero = false;
    // Turned on by a cancellation or the run's end: a join or a staging copy off the main
    // thread stops at its next step and removes what it wrote; the parts stay.
    std::shared_ptr<std::atomic<bool>> m_stopFileWork = std::make_shared<std::atomic<bool>>(false);

    // Progress of the download phase: per span, the bytes on disk when the run began and the
    // counter its worker adds to; the samples (time, received bytes) of the speed window.
    struct SpanCount
    {
        qint64 onDisk = 0;
        std::shared_ptr<std::atomic<qint64>> written;
    };
    void startCounting(const DownloadItem &record);
    qint64 countedBytes() const;
    QMap<qint64, SpanCount> m_spans;
    std::deque<std::pair<qint64, qint64>> m_samples;
    qint64 m_lastWrite = 0;
    QTimer m_progressTimer;

    // The checksum check of the joined file (checksumstep.cpp).
    std::unique_ptr<ChecksumCheck> m_checksum;
    bool m_checksumMatched = false;
    std::pair<qint64, qint64> m_verified{0, 0}; // bytes read, file size
};

} // namespace pelumbra
