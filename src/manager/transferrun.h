#pragma once

#include "engine/proberesult.h"
#include "engine/transferfailure.h"
#include "manager/runmailbox.h"
#include "platform/httptypes.h"
#include "model/downloaditem.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace pelumbra {

class DownloadManager;
class RangeProbe;
class SegmentWorker;

// One run of one transfer, from the probe to the finished file, owned by the manager (its
// QObject parent) and listed in its `tasks` while it is the transfer's current run. It waits
// at three points (the probe, the download phase, the merge); after each it looks its record
// up again and checks its cancellation. `pause` and `remove` cancel it: its segment workers
// stop their connections at once and the run then records only what is on disk.
// Everything here runs on the main thread; other threads reach the run through its mailbox.
class TransferRun : public QObject
{
    Q_OBJECT
public:
    TransferRun(DownloadManager *manager, const QUuid &id);
    ~TransferRun() override;

    QUuid id() const { return m_id; }
    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // True while its workers or its merge may still write into the part folder.
    bool isWritingParts() const { return m_runningWorkers > 0 || m_joining; }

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
    TransferRun *predecessorWritingParts() const;

    // The steps that read and write the record (execution.cpp).
    void probeEnded(const ProbeResult &result);
    void downloadPhaseEnded();
    void joinEnded(const QString &stagedPath);
    void complete(const QString &finishedPath);
    void fail(const QString &message);
    void endWithoutChanges();
    void finish();
    bool isCurrentRun() const;

    DownloadManager *m_manager;
    QUuid m_id;
    bool m_cancelled = false;
    bool m_ended = false;
    std::shared_ptr<Mailbox<TransferRun>> m_mailbox;

    QUrl m_url;
    platform::HttpHeaders m_siteHeaders; // sent with the probe and every span
    DownloadItem m_planned; // the record as planned: size, validators, spans
    std::shared_ptr<RangeProbe> m_probe;
    std::vector<std::shared_ptr<SegmentWorker>> m_workers;
    int m_runningWorkers = 0;
    std::optional<TransferFailure> m_firstFailure;
    bool m_joining = false;
};

} // namespace pelumbra
