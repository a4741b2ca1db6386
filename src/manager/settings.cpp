// The transfer settings the settings window changes. Each setter changes the observable
// property first and then stores the value the property now holds, so the stored value is
// always the bounded one.
#include "manager/downloadmanager.h"

#include "manager/preferencekeys.h"
#include "manager/settingbounds.h"
#include "platform/preferences.h"

#include <QDir>

#include <algorithm>

namespace pelumbra {

namespace {

// Sets `field` and tells observers when the value changed.
template <typename T, typename Signal>
void assign(DownloadManager* manager, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(manager->*changed)();
}

} // namespace

void DownloadManager::setConnectionCount(int count)
{
    assign(this, m_connectionsPerFile,
        std::clamp(count, settingbounds::minConnections, settingbounds::maxConnections),
        &DownloadManager::connectionsPerFileChanged);
    platform::Preferences::setInteger(preferencekeys::connectionsPerFile, m_connectionsPerFile);
}

void DownloadManager::setMaxConcurrentFiles(int count)
{
    assign(this, m_maxConcurrentFiles,
        std::clamp(count, settingbounds::minConcurrentFiles, settingbounds::maxConcurrentFiles),
        &DownloadManager::maxConcurrentFilesChanged);
    platform::Preferences::setInteger(preferencekeys::maxConcurrentFiles, m_maxConcurrentFiles);
    // A raised limit starts queued transfers at once; a lowered one only holds back starts.
    pumpQueue();
}

void DownloadManager::setMinimumSegmentSizeMB(int megabytes)
{
    assign(this, m_minimumSegmentSizeMB,
        std::clamp(megabytes, settingbounds::minSegmentSizeMB, settingbounds::maxSegmentSizeMB),
        &DownloadManager::minimumSegmentSizeMBChanged);
    platform::Preferences::setInteger(preferencekeys::minimumSegmentSizeMB, m_minimumSegmentSizeMB);
}

void DownloadManager::setAutoResumeDownloads(bool enabled)
{
    // Consulted only at the next start-up.
    assign(this, m_autoResumeDownloads, enabled, &DownloadManager::autoResumeDownloadsChanged);
    platform::Preferences::setBoolean(preferencekeys::autoResumeDownloads, m_autoResumeDownloads);
}

void DownloadManager::setDestinationFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return;
    // Used by transfers added or started afterwards.
    assign(this, m_destinationFolder, QDir::cleanPath(path), &DownloadManager::destinationFolderChanged);
    platform::Preferences::setText(preferencekeys::destinationFolder, m_destinationFolder);
}

} // namespace pelumbra
