#pragma once

#include "manager/p2plinkkind.h"
#include "model/downloaditem.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace pelumbra {

namespace platform {
class Workspace;
class Notifier;
} // namespace platform

class TransferRun;
namespace partjoiner {
struct JoinRequest;
} // namespace partjoiner

namespace test {
struct ManagerAccess; // tests reach the private list helpers and persist() through it
} // namespace test

// The one central object: settings, the list of transfers and its persistence, the queue
// and the transfer controls. Lives on the main thread; every field is touched there only.
// Work on other threads reaches it with queued calls guarded by QPointer.
class DownloadManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int connectionsPerFile READ connectionsPerFile NOTIFY connectionsPerFileChanged)
    Q_PROPERTY(int maxConcurrentFiles READ maxConcurrentFiles NOTIFY maxConcurrentFilesChanged)
    Q_PROPERTY(int minimumSegmentSizeMB READ minimumSegmentSizeMB NOTIFY minimumSegmentSizeMBChanged)
    Q_PROPERTY(bool autoResumeDownloads READ autoResumeDownloads WRITE setAutoResumeDownloads NOTIFY autoResumeDownloadsChanged)
    Q_PROPERTY(bool completionNotificationsEnabled READ completionNotificationsEnabled NOTIFY completionNotificationsEnabledChanged)
    Q_PROPERTY(QString destinationFolder READ destinationFolder NOTIFY destinationFolderChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QString lastInfo READ lastInfo NOTIFY lastInfoChanged)
    Q_PROPERTY(double totalSpeed READ totalSpeed NOTIFY itemsChanged)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY itemsChanged)
    Q_PROPERTY(int inProgressCount READ inProgressCount NOTIFY itemsChanged)
    Q_PROPERTY(int runningTaskCount READ runningTaskCount NOTIFY itemsChanged)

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
    };

    // Runs the whole start-up: preferences, folders, the list file, repairs, first queue pump.
    explicit DownloadManager(QObject *parent = nullptr);
    explicit DownloadManager(Services services, QObject *parent = nullptr);
    ~DownloadManager() override;

    // --- observable state -------------------------------------------------------------
    const QList<DownloadItem> &items() const { return m_items; }
    int connectionsPerFile() const { return m_connectionsPerFile; }
    int maxConcurrentFiles() const { return m_maxConcurrentFiles; }
    int minimumSegmentSizeMB() const { return m_minimumSegmentSizeMB; }
    bool autoResumeDownloads() const { return m_autoResumeDownloads; }
    bool completionNotificationsEnabled() const { return m_completionNotificationsEnabled; }
    QString destinationFolder() const { return m_destinationFolder; }
    // Empty means absent.
    QString lastError() const { return m_lastError; }
    QString lastInfo() const { return m_lastInfo; }

    // --- whole-list figures, computed from items on every read ------------------------
    double totalSpeed() const;
    int completedCount() const;
    int inProgressCount() const;
    int runningTaskCount() const { return int(m_tasks.size()); }

    QString baseDirectory() const { return m_baseDirectory; }
    QString recordsURL() const { return m_recordsURL; }

    // Copy of the first record with this id.
    std::optional<DownloadItem> item(const QUuid &id) const;

    // --- settings ------------------------------------------------------------------------
    Q_INVOKABLE void setConnectionCount(int count);
    Q_INVOKABLE void setMaxConcurrentFiles(int count);
    Q_INVOKABLE void setMinimumSegmentSizeMB(int megabytes);
    Q_INVOKABLE void setAutoResumeDownloads(bool enabled);
    Q_INVOKABLE void setCompletionNotificationsEnabled(bool enabled);
    // Used by the folder chooser: sets the folder and stores its path.
    Q_INVOKABLE void setDestinationFolder(const QString &path);
    // The alert was dismissed: both messages become absent.
    Q_INVOKABLE void clearMessages();
    // A refusal a view decides before anything reaches `add` (the add panel had nothing to
    // paste): `lastError` becomes the message and `lastInfo` absent, so the alert shows it.
    void reportError(const QString &message)
    {
        setLastError(message);
        setLastInfo(QString());
    }

    // --- part files ----------------------------------------------------------------------
    // Path of a span's part file: baseDirectory/<UUID>/part-<index>.tmp.
    QString partURL(const DownloadItem &item, qint64 index) const;
    QString partFolder(const QUuid &id) const;
    // 0 when the part file does not exist or cannot be measured.
    qint64 partSize(const DownloadItem &item, qint64 index) const;
    // Fraction 0...1 of the span present on disk (tracked count when downloading).
    double segmentFraction(const DownloadItem &item, const ByteSpan &span) const;

    // --- links and names -----------------------------------------------------------------
    Q_INVOKABLE void add(const QString &text);
    // The same for a link a browser hands over with what it sends to the site; a new transfer
    // keeps `site` and sends it with each of its requests.
    void add(const QString &text, const SiteRequest &site);
    static QString safeFileName(const QString &name);
    QString uniqueName(const QString &name, const QString &folder, std::optional<QUuid> excluding) const;
    std::optional<QString> localTorrentURL(const QString &text) const;

    // --- P2P hand-off and notifications ----------------------------------------------
    static std::optional<P2PLinkKind> p2pKind(const QUrl &url);
    std::optional<QString> installedAMuleURL() const;
    void handoffP2PLink(const QUrl &url, P2PLinkKind kind);
    // The same for a link given as its absolute string, for links QUrl cannot hold
    // ("ed2k://|file|...|/"); the text is handed to the client as it is.
    void handoffP2PLink(const QString &link, P2PLinkKind kind);
    void postCompletionNotification(const DownloadItem &item);
    // Shows a finished file in the file manager.
    Q_INVOKABLE void revealInFolder(const QUuid &id);

    // --- queue and transfer control ---------------------------------------------------
    Q_INVOKABLE void pause(const QUuid &id);
    Q_INVOKABLE void resume(const QUuid &id);
    void remove(const QList<QUuid> &ids);
    void cancelDownloads(const QList<QUuid> &ids);

    // --- settings for this process only (pelumbra-cli's options) ----------------------
    // Bounded like the setters and applied at once, but never written to the preferences.
    void overrideConnectionCount(int count);
    void overrideMaxConcurrentFiles(int count);
    void overrideMinimumSegmentSizeMB(int megabytes);
    void overrideDestinationFolder(const QString &path);

    // --- progress (main thread, one call per worker report) ---------------------------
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
    void destinationFolderChanged();
    void lastErrorChanged();
    void lastInfoChanged();

private:
    friend class TransferRun;
    friend struct test::ManagerAccess;

    // Start-up steps.
    void loadPreferences();
    void loadList();
    void locateFolders();
    void loadDestinationFolder();
    void createPartialsFolder();
    std::optional<QList<DownloadItem>> readList() const;
    void setAsideUnreadableList() const;
    DownloadItem repairedAtStartup(DownloadItem item) const;

    // Every change of `m_items` goes through these, so observers hear of each one.
    void insertItem(int row, const DownloadItem &item);
    void updateItem(int row, const DownloadItem &item);
    void removeItemAt(int row);
    void resetItems(const QList<DownloadItem> &items);
    std::optional<int> index(const QUuid &id) const;

    void setLastError(const QString &message);
    void setLastInfo(const QString &message);

    void persist();
    qint64 partSizeSum(const DownloadItem &item) const;
    void deletePartFolder(const QUuid &id);

    // Queue.
    void pumpQueue();
    void launch(const QUuid &id);

    // Merge: the part files in byte order and where they go (joined off the main thread);
    // then the finished file's placement under a free name, never replacing anything.
    partjoiner::JoinRequest mergeRequest(const DownloadItem &record) const;
    std::optional<QString> placeMerged(const DownloadItem &record, const QString &stagedPath, QString *failure);

    qint64 now() const;

    Services m_services;

    QList<DownloadItem> m_items;
    int m_connectionsPerFile = 8;
    int m_maxConcurrentFiles = 2;
    int m_minimumSegmentSizeMB = 1;
    bool m_autoResumeDownloads = false;
    bool m_completionNotificationsEnabled = false;
    QString m_destinationFolder;
    QString m_lastError;
    QString m_lastInfo;

    QHash<QUuid, QPointer<TransferRun>> m_tasks;
    QHash<QUuid, QMap<qint64, qint64>> m_progressBySegment;
    QHash<QUuid, qint64> m_lastSpeedTime;
    QHash<QUuid, qint64> m_lastSpeedBytes;

    QString m_baseDirectory;
    QString m_recordsURL;
};

} // namespace pelumbra
