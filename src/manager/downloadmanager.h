#pragma once

#include "engine/proberesult.h"
#include "engine/transferfailure.h"
#include "manager/hostceilings.h"
#include "manager/p2phandoff.h"
#include "manager/p2plinkkind.h"
#include "manager/partlayout.h"
#include "manager/proxychoice.h"
#include "manager/retrypolicy.h"
#include "manager/runhost.h"
#include "manager/scheduler.h"
#include "manager/transfersettings.h"
#include "manager/transferstore.h"
#include "manager/usermessage.h"
#include "model/downloaditem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace pelumbra {

namespace platform {
class HttpClient;
class Workspace;
class Notifier;
} // namespace platform

class TransferRun;

// What became of a request to open or show a finished file (fileactions.cpp).
enum class FileActionOutcome {
    Done,         // handed to the desktop
    FolderOpened, // the file is gone; its folder was opened instead
    NoFile,       // no finished file (nor its folder) is there
    Failed,       // nothing on the desktop could open it
};

namespace test {
struct ManagerAccess; // tests reach the list and the runs without the queue through it
} // namespace test

// The facade the windows and the terminal client use: it wires the parts that each do one job
// (the records and their file: TransferStore; the settings: TransferSettings; the part files:
// PartLayout; what a link becomes: LinkAdmission; the queue and its runs: Scheduler and
// TransferRun; peer-to-peer links: P2PHandoff) and gives them one set of properties and
// signals. Lives on the main thread; every field is touched there only. Work on other threads
// reaches it with queued calls guarded by QPointer.
class DownloadManager : public QObject, private RunHost
{
    Q_OBJECT
    Q_PROPERTY(int connectionsPerFile READ connectionsPerFile NOTIFY connectionsPerFileChanged)
    Q_PROPERTY(int maxConcurrentFiles READ maxConcurrentFiles NOTIFY maxConcurrentFilesChanged)
    Q_PROPERTY(int minimumSegmentSizeMB READ minimumSegmentSizeMB NOTIFY minimumSegmentSizeMBChanged)
    Q_PROPERTY(bool autoResumeDownloads READ autoResumeDownloads WRITE setAutoResumeDownloads NOTIFY autoResumeDownloadsChanged)
    Q_PROPERTY(bool completionNotificationsEnabled READ completionNotificationsEnabled NOTIFY completionNotificationsEnabledChanged)
    Q_PROPERTY(QString destinationFolder READ destinationFolder NOTIFY destinationFolderChanged)
    Q_PROPERTY(double totalSpeed READ totalSpeed NOTIFY itemsChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY itemsChanged)
    Q_PROPERTY(int inProgressCount READ inProgressCount NOTIFY itemsChanged)
    Q_PROPERTY(int runningTaskCount READ runningTaskCount NOTIFY itemsChanged)
    Q_PROPERTY(qint64 totalSpeedLimit READ totalSpeedLimit WRITE setTotalSpeedLimit NOTIFY speedLimitChanged)

public:
    // The platform services the manager reaches outside itself. Empty members get the
    // desktop's real services.
    struct Services
    {
        std::shared_ptr<platform::Workspace> workspace;
        std::shared_ptr<platform::Notifier> notifier;
        // Monotonic milliseconds, for the speed samples.
        std::function<qint64()> clock;
        // False for a read-only look at the list (pelumbra-cli --list): the start-up repairs
        // the records in memory but starts nothing, so nothing is written either.
        bool startQueuedTransfers = true;
        // The application's HTTP client, shut down by its owner before the application object
        // goes; without one the manager makes one of its own, shut down with the manager.
        std::shared_ptr<platform::HttpClient> http;
        // How failed connections are tried again.
        RetryPolicy retry;
    };

    // Runs the whole start-up: preferences, folders, the list file, repairs, first queue pump.
    explicit DownloadManager(QObject *parent = nullptr);
    explicit DownloadManager(Services services, QObject *parent = nullptr);
    ~DownloadManager() override;

    // --- observable state -------------------------------------------------------------
    const QList<DownloadItem> &items() const { return m_store.items(); }
    int connectionsPerFile() const { return m_settings.connectionsPerFile(); }
    int maxConcurrentFiles() const { return m_settings.maxConcurrentFiles(); }
    int minimumSegmentSizeMB() const { return m_settings.minimumSegmentSizeMB(); }
    bool autoResumeDownloads() const { return m_settings.autoResumeDownloads(); }
    bool completionNotificationsEnabled() const { return m_settings.completionNotificationsEnabled(); }
    QString destinationFolder() const { return m_settings.destinationFolder(); }

    // --- whole-list figures, computed from items on every read ------------------------
    double totalSpeed() const;

    // What the user must hear about the list read at start-up (kept aside as damaged, or not
    // readable and left alone); none when it was read whole. Also sent once as userMessage
    // from the event loop, for the window.
    std::optional<QString> listReadProblem() const { return m_store.readProblem(); }
    // The failure of the latest list write (already sent as userMessage); none once a write
    // succeeded. isDiskFull() tells a full disk.
    std::optional<FileFault> listWriteFault() const { return m_store.writeFault(); }
    int completedCount() const;
    int inProgressCount() const;
    int runningTaskCount() const { return m_scheduler.count(); }

    QString baseDirectory() const { return m_parts.partialsFolder(); }
    QString recordsURL() const { return m_store.listPath(); }

    // Copy of the first record with this id.
    std::optional<DownloadItem> item(const QUuid &id) const { return m_store.item(id); }

    // --- settings ------------------------------------------------------------------------
    Q_INVOKABLE void setConnectionCount(int count) { m_settings.setConnectionCount(count); }
    Q_INVOKABLE void setMaxConcurrentFiles(int count);
    Q_INVOKABLE void setMinimumSegmentSizeMB(int megabytes) { m_settings.setMinimumSegmentSizeMB(megabytes); }
    Q_INVOKABLE void setAutoResumeDownloads(bool enabled) { m_settings.setAutoResumeDownloads(enabled); }
    // Switching on asks the notification service first; the switch keeps its value until it answered.
    Q_INVOKABLE void setCompletionNotificationsEnabled(bool enabled);
    // Used by the folder chooser: sets the folder and stores its path.
    Q_INVOKABLE void setDestinationFolder(const QString &path) { m_settings.setDestinationFolder(path); }

    // --- part files ----------------------------------------------------------------------
    // Path of a span's part file: baseDirectory/<UUID>/part-<index>.tmp.
    QString partURL(const DownloadItem &item, qint64 index) const { return m_parts.partPath(item, index); }
    QString partFolder(const QUuid &id) const { return m_parts.partFolder(id); }
    // 0 when the part file does not exist or cannot be measured.
    qint64 partSize(const DownloadItem &item, qint64 index) const { return m_parts.partSize(item, index); }
    // Fraction 0...1 of the span present on disk (the count of its run while downloading).
    double segmentFraction(const DownloadItem &item, const ByteSpan &span) const;

    // --- links and names -----------------------------------------------------------------
    // A link the user entered: queued as a new transfer, handed to a P2P client, or refused
    // (the outcome arrives as `userMessage`).
    Q_INVOKABLE void add(const QString &text) { add(text, TransferChoices{}); }
    // The same with the transfer's own choices (the window's checksum field) and what its
    // requests carry (the window's referrer, user agent and header fields).
    void add(const QString &text, const TransferChoices &choices, const SiteRequest &site = {});
    static QString safeFileName(const QString &name);
    QString uniqueName(const QString &name, const QString &folder, std::optional<QUuid> excluding) const override;
    std::optional<QString> localTorrentURL(const QString &text) const;

    // --- P2P hand-off and notifications ----------------------------------------------
    static std::optional<P2PLinkKind> p2pKind(const QUrl &url) { return P2PHandoff::kind(url); }
    std::optional<QString> installedAMuleURL() const { return m_handoff.installedAMule(); }
    void handoffP2PLink(const QUrl &url, P2PLinkKind kind);
    // The same for a link given as its absolute string, for links QUrl cannot hold
    // ("ed2k://|file|...|/"); the text is handed to the client as it is.
    void handoffP2PLink(const QString &link, P2PLinkKind kind);
    void postCompletionNotification(const DownloadItem &item);
    // Shows a finished file in the file manager.
    Q_INVOKABLE void revealInFolder(const QUuid &id);
    // A finished file opened with its default application (fileactions.cpp).
    FileActionOutcome openFinishedFile(const QUuid &id);
    // Show in Folder with its result: the file in the file manager, else its folder.
    FileActionOutcome showFinishedFile(const QUuid &id);

    // --- queue and transfer control ---------------------------------------------------
    Q_INVOKABLE void pause(const QUuid &id);
    Q_INVOKABLE void resume(const QUuid &id);
    void remove(const QList<QUuid> &ids);
    void cancelDownloads(const QList<QUuid> &ids);

    // --- settings for this process only (pelumbra-cli's options) ----------------------
    // Bounded like the setters and applied at once, but never written to the preferences.
    void overrideConnectionCount(int count) { m_settings.overrideConnectionCount(count); }
    void overrideMaxConcurrentFiles(int count);
    void overrideMinimumSegmentSizeMB(int megabytes) { m_settings.overrideMinimumSegmentSizeMB(megabytes); }
    void overrideDestinationFolder(const QString &path) { m_settings.overrideDestinationFolder(path); }
    // The number of new attempts after a failed connection (0: none).
    void overrideRetries(int retries) { m_services.retry.retries = std::max(retries, 0); }

    // --- speed limits (speedlimits.cpp) ---------------------------------------------
    // The limit of all transfers together in bytes per second (0: none), shared by the
    // transfers that receive, each transfer's share by its connections.
    qint64 totalSpeedLimit() const { return m_settings.totalSpeedLimit(); }
    void setTotalSpeedLimit(qint64 bytesPerSecond);
    // For this process only (pelumbra-cli --total-limit-rate).
    void overrideTotalSpeedLimit(qint64 bytesPerSecond);
    // A transfer's own limit (0 removes it), kept with its record.
    void setSpeedLimit(const QUuid &id, qint64 bytesPerSecond);
    // Whether a limit holds now: the total one (set, whether or not anything runs), or the own
    // limit of a transfer that is queued or running (not of a paused, failed or finished one).
    bool isSpeedLimited() const;

    // --- a new link (relink.cpp) --------------------------------------------------------
    // Gives a paused or failed transfer a new address (an expired signed link, a mirror). The
    // address is probed first: the data on disk is kept when it serves the same file, else
    // dropped, and the user is told which (userMessage); linkChangeEnded follows. Empty when
    // the probe started, else why the link cannot be changed (nothing happens then).
    QString changeLink(const QUuid &id, const QString &link);

    // --- the proxy of every request ---------------------------------------------------
    platform::ProxySettings proxy() const { return m_proxy.settings(); }
    // Stores the choice (its password in the keyring) and uses it from now on: empty, else why
    // it cannot be used.
    QString chooseProxy(const platform::ProxySettings &settings) { return m_proxy.choose(settings); }
    // For this process only (pelumbra-cli --proxy, --no-proxy).
    void overrideProxy(const platform::ProxySettings &settings) { m_proxy.override(settings); }
    // Why the proxy's password is not kept (no keyring); empty when it is.
    QString proxyKeyringProblem() const { return m_proxy.keyringProblem(); }

    // --- a transfer's own choices and the command line's order (pelumbra-cli) -----------
    // Adds an HTTP/HTTPS link as a queued transfer with its own choices at `row` of the list
    // and writes the list, but starts nothing: the caller pumps the queue (releasing a hold,
    // or a setter that pumps). None, with nothing changed, for any other text.
    // A link a browser handed over comes with what the browser sends to the site (`site`):
    // the transfer keeps it and sends it with each of its requests.
    std::optional<QUuid> addTransfer(const QString &text, const TransferChoices &choices, int row,
                                     const SiteRequest &site = {});
    // Like addTransfer, but a link whose transfer is unfinished (paused, failed, queued or
    // interrupted) gets no copy: that transfer is given `choices` over its own, moved to `row`
    // and resumed (so the same command run again continues from the bytes on disk). The parts
    // of `site` given replace the transfer's own, the others stay.
    std::optional<QUuid> takeLink(const QString &link, const TransferChoices &choices, int row,
                                  const SiteRequest &site = {});
    // The unfinished transfer of the list with this link, the one nearest the top.
    std::optional<QUuid> unfinishedTransfer(const QString &link) const;
    // Replaces the choices of a transfer; a new file name choice renames a transfer that has
    // no bytes yet. Writes the list.
    void setChoices(const QUuid &id, const TransferChoices &choices);
    // Moves a record to `row` (bounded to the list), the others keeping their order: the list
    // order is the queue order.
    void moveTo(const QUuid &id, int row);
    // While held nothing starts; releasing the hold pumps the queue.
    void holdQueue(bool held);
    bool queueHeld() const { return m_queueHeld; }
    // What a run of this record uses: its own choice, else the setting in force.
    QString folderFor(const DownloadItem &item) const { return m_settings.folderFor(item); }
    int connectionsFor(const DownloadItem &item) const { return m_settings.connectionsFor(item); }
    int minimumSegmentSizeFor(const DownloadItem &item) const { return m_settings.minimumSegmentSizeFor(item); }
    // True while the transfer's downloaded parts are being joined into its file.
    bool isJoining(const QUuid &id) const;
    // How far the check of the transfer's checksum has read its file (0...1), while it runs.
    std::optional<double> verifiedFraction(const QUuid &id) const;
    // While joining: the share of the file joined so far.
    std::optional<double> joinedFraction(const QUuid &id) const;

    // --- progress: adds bytes to a span's counter of the transfer's current run, as its worker
    // does on the network thread; the run's next sample shows them. No effect without a run.
    void recordProgress(const QUuid &id, qint64 segment, qint64 delta);

signals:
    // Row-scoped list changes, emitted after the change; itemsChanged follows every one.
    void itemInserted(int row);
    void itemRemoved(int row);
    void itemUpdated(int row);
    void itemsReset();
    void itemsChanged();

    void connectionsPerFileChanged();
    void maxConcurrentFilesChanged();
    void minimumSegmentSizeMBChanged();
    void autoResumeDownloadsChanged();
    void completionNotificationsEnabledChanged();
    // Turning notifications on was refused: no notification service answered.
    void completionNotificationsRefused();
    void destinationFolderChanged();
    void proxyChanged();
    void speedLimitChanged();
    // A changeLink ended: `changed` when the transfer has the new address now.
    void linkChangeEnded(const QUuid &id, bool changed);

    // The outcome of a command the user gave (a refused link, a hand-off), for the window's
    // alert or the terminal.
    void userMessage(const pelumbra::UserMessage &message);

private:
    friend struct test::ManagerAccess;

    void forwardSignals();
    void loadList();
    DownloadItem repairedAtStartup(DownloadItem item) const;
    // The part folder and finish note of a transfer the list holds as completed (or no more).
    void dropFinishedParts(const QUuid &id);
    void pumpQueue();
    void launch(const QUuid &id);

    // RunHost: what a run may use.
    TransferStore &store() override { return m_store; }
    const PartLayout &parts() const override { return m_parts; }
    const TransferSettings &settings() const override { return m_settings; }
    std::optional<QString> placeMerged(const DownloadItem &record, const QString &stagedPath,
                                       QString *failure) override;
    void transferCompleted(const DownloadItem &record, const QString &finishedPath) override;
    TransferRun *currentRun(const QUuid &id) const override { return m_scheduler.current(id); }
    TransferRun *runWritingParts(const QUuid &id, const TransferRun *excluding) const override;
    void runEnded(TransferRun *run, bool changedRecord) override;
    platform::HttpClient &http() override;
    void tell(const UserMessage &message) override { emit userMessage(message); }
    void connectionsChanged() override { applySpeedLimits(); }
    std::shared_ptr<platform::ReceiveLimit> totalLimit() override { return m_totalLimit; }
    std::optional<int> connectionCeiling(const QUrl &url) const override { return m_ceilings.ceiling(url); }
    void learnConnectionCeiling(const QUrl &url, int connections) override { m_ceilings.learn(url, connections); }
    void linkProbed(const QUuid &id, const QString &link, const std::variant<ProbeResult, TransferFailure> &outcome);
    // Hands the limits in force to the limit of all transfers and to each running one's own.
    void applySpeedLimits();
    qint64 now() const override;
    const RetryPolicy &retryPolicy() const override { return m_services.retry; }

    Services m_services;
    TransferSettings m_settings;
    PartLayout m_parts;
    TransferStore m_store;
    Scheduler m_scheduler;
    P2PHandoff m_handoff;
    ProxyChoice m_proxy;
    std::shared_ptr<platform::ReceiveLimit> m_totalLimit;
    HostCeilings m_ceilings{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    bool m_queueHeld = false;
    bool m_pumpAwaitsProxy = false; // a pump waited for the stored proxy password
};

} // namespace pelumbra
