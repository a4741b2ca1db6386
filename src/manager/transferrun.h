#pragma once

#include "engine/proberesult.h"
#include "engine/transferfailure.h"
#include "manager/runmailbox.h"
#include "model/downloaditem.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace pelumbra {

class RangeProbe;
class RunHost;
class SegmentWorker;

// One run of one transfer, from the probe to the finished file, owned by the manager (its
// QObject parent) and listed in its run table while it is the transfer's current run. It waits
// at three points (the probe, the download phase, the merge); after each it looks its record
// up again and checks its cancellation. `pause` and `remove` cancel it: its segment workers
// stop their connections at once and the run then records only what is on disk.
// It keeps the run's own state: the bytes counted per span and the speed samples.
// Everything here runs on the main thread; other threads reach the run through its mailbox.
class TransferRun : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Created,     // waits for the event loop to start it
        Probing,     // asks the server for the size, the ranges and the validators
        Downloading, // the segment workers fill the part files
        Joining,     // the part files are joined into the finished file off the main thread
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
    bool isWritingParts() const { return m_runningWorkers > 0 || m_state == State::Joining; }

    // The bytes counted for a span in this run (what was on disk when it began included), or
    // none when the span is not downloading.
    std::optional<qint64> spanBytes(qint64 span) const;
    // A worker wrote `delta` bytes of span `span`.
    void recordProgress(qint64 span, qint64 delta);

signals:
    // The workers and the merge have all ended: nothing of this run writes any more.
    void partsReleased();

private:
    // Mechanics of the three waits (transferrun.cpp).
    void startProbe(const QUrl &url);
    void startWorkers();
    void spanEnded(const std::optional<TransferFailure> &failure);
    void startJoin(const DownloadItem &record);
    void releaseParts();

    // The steps that read and write the record (execution.cpp).
    void probeEnded(const ProbeResult &result);
    void downloadPhaseEnded();
    void joinEnded(const QString &stagedPath);
    void complete(const QString &finishedPath);
    void fail(const QString &message);
    // The server's file changed behind the same validators: no byte on disk may be continued.
    void discardParts();
    void endWithoutChanges();
    void end(bool changedRecord);
    bool isCurrentRun() const;

    RunHost &m_host;
    QUuid m_id;
    State m_state = State::Created;
    bool m_cancelled = false;
    std::shared_ptr<Mailbox<TransferRun>> m_mailbox;

    QUrl m_url;
    DownloadItem m_planned; // the record as planned: size, validators, spans
    std::shared_ptr<RangeProbe> m_probe;
    std::vector<std::shared_ptr<SegmentWorker>> m_workers;
    int m_runningWorkers = 0;
    std::optional<TransferFailure> m_firstFailure;

    // Progress of the download phase.
    QMap<qint64, qint64> m_spanBytes;
    qint64 m_sampleTime = 0;
    qint64 m_sampleBytes = 0;
};

} // namespace pelumbra
