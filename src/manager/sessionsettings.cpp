// Settings for this process only: pelumbra-cli's options change the transfer settings in
// memory, like the setters, but leave the stored preferences alone.
#include "manager/downloadmanager.h"
#include "manager/settingbounds.h"

#include <QDir>

#include <algorithm>

namespace pelumbra {

void DownloadManager::overrideConnectionCount(int count)
{
    using namespace settingbounds;
    // Clamped to the bounds (100 becomes 64); observers hear only a real change, and nothing is
    // written to the preferences.
    const int bounded = std::clamp(count, minConnections, maxConnections);
    if (bounded != m_connectionsPerFile) {
        m_connectionsPerFile = bounded;
        emit connectionsPerFileChanged();
    }
}

void DownloadManager::overrideMaxConcurrentFiles(int count)
{
    using namespace settingbounds;
    // Qualified, since the bare name finds the member function.
    const int bounded = std::clamp(count, minConcurrentFiles, settingbounds::maxConcurrentFiles);
    if (bounded != m_maxConcurrentFiles) {
        m_maxConcurrentFiles = bounded;
        emit maxConcurrentFilesChanged();
    }
    // The queue is pumped even when the value did not change.
    pumpQueue();
}

void DownloadManager::overrideMinimumSegmentSizeMB(int megabytes)
{
    using namespace settingbounds;
    const int bounded = std::clamp(megabytes, minSegmentSizeMB, maxSegmentSizeMB);
    if (bounded != m_minimumSegmentSizeMB) {
        m_minimumSegmentSizeMB = bounded;
        emit minimumSegmentSizeMBChanged();
    }
}

void DownloadManager::overrideDestinationFolder(const QString &path)
{
    // A blank path is ignored and the folder stays as it was.
    if (path.trimmed().isEmpty())
        return;
    // A relative path is resolved against the current directory and cleaned, so "dl/../x" becomes
    // the current directory followed by "/x".
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (folder != m_destinationFolder) {
        m_destinationFolder = folder;
        emit destinationFolderChanged();
    }
}

} // namespace pelumbra
