#pragma once

#include "model/downloaditem.h"

#include <QObject>
#include <QString>

namespace pelumbra {

// The transfer settings: read from the preferences at start-up, bounded, and stored again by
// each setter (the stored value is always the bounded one). The `override` calls change a
// value for this process only (pelumbra-cli's options) and leave the preferences alone.
// Main thread only.
class TransferSettings : public QObject
{
    Q_OBJECT
public:
    explicit TransferSettings(QObject *parent = nullptr);

    int connectionsPerFile() const { return m_connectionsPerFile; }
    int maxConcurrentFiles() const { return m_maxConcurrentFiles; }
    int minimumSegmentSizeMB() const { return m_minimumSegmentSizeMB; }
    bool autoResumeDownloads() const { return m_autoResumeDownloads; }
    bool completionNotificationsEnabled() const { return m_completionNotificationsEnabled; }
    QString destinationFolder() const { return m_destinationFolder; }
    // The limit of all transfers together in bytes per second; 0: none (the default).
    qint64 totalSpeedLimit() const { return m_totalSpeedLimit; }
    // What a run of this record uses: its own choice (pelumbra-cli's options), else the
    // setting in force.
    QString folderFor(const DownloadItem &item) const;
    int connectionsFor(const DownloadItem &item) const;
    int minimumSegmentSizeFor(const DownloadItem &item) const;

    void setConnectionCount(int count);
    void setMaxConcurrentFiles(int count);
    void setMinimumSegmentSizeMB(int megabytes);
    void setAutoResumeDownloads(bool enabled);
    // Stored as it is; whether the notification service allows it is the caller's question.
    void setCompletionNotificationsEnabled(bool enabled);
    void setDestinationFolder(const QString &path);
    void setTotalSpeedLimit(qint64 bytesPerSecond);

    void overrideConnectionCount(int count);
    void overrideMaxConcurrentFiles(int count);
    void overrideMinimumSegmentSizeMB(int megabytes);
    void overrideDestinationFolder(const QString &path);
    void overrideTotalSpeedLimit(qint64 bytesPerSecond);

signals:
    void connectionsPerFileChanged();
    void maxConcurrentFilesChanged();
    void minimumSegmentSizeMBChanged();
    void autoResumeDownloadsChanged();
    void completionNotificationsEnabledChanged();
    void destinationFolderChanged();
    void totalSpeedLimitChanged();

private:
    void load();
    template <typename T>
    void assign(T &field, const T &value, void (TransferSettings::*changed)());

    int m_connectionsPerFile = 8;
    int m_maxConcurrentFiles = 2;
    int m_minimumSegmentSizeMB = 1;
    bool m_autoResumeDownloads = false;
    bool m_completionNotificationsEnabled = false;
    QString m_destinationFolder;
    qint64 m_totalSpeedLimit = 0;
};

} // namespace pelumbra
