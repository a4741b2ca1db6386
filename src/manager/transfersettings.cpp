#include "manager/transfersettings.h"

#include "manager/preferencekeys.h"
#include "manager/settingbounds.h"
#include "platform/paths.h"
#include "platform/preferences.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace pelumbra {

namespace {

// A stored integer preference: the default when absent, else at least `lowest` (and at most
// `highest` where the setting has an upper bound at start-up).
int storedInteger(const QString &key, int fallback, int lowest, int highest = INT_MAX)
{
    const std::optional<qint64> stored = platform::Preferences::integer(key);
    if (!stored)
        return fallback;
    return int(std::clamp<qint64>(*stored, lowest, highest));
}

} // namespace

TransferSettings::TransferSettings(QObject *parent) : QObject(parent)
{
    load();
}

void TransferSettings::load()
{
    namespace bounds = settingbounds;
    m_destinationFolder = platform::defaultDownloadFolder();
    // A stored folder that is gone (a removed disk) is skipped for this run only: the
    // preference keeps it for a later start-up. A plain file there cannot receive files.
    const std::optional<QString> stored = platform::Preferences::text(preferencekeys::destinationFolder);
    if (stored && !stored->isEmpty() && QFileInfo(*stored).isDir())
        m_destinationFolder = *stored;

    // Only the setters bound from above; a stored value is raised to the lower bound.
    m_connectionsPerFile = storedInteger(preferencekeys::connectionsPerFile, bounds::defaultConnections, bounds::minConnections);
    m_maxConcurrentFiles = storedInteger(preferencekeys::maxConcurrentFiles, bounds::defaultConcurrentFiles, bounds::minConcurrentFiles);
    m_minimumSegmentSizeMB = storedInteger(preferencekeys::minimumSegmentSizeMB, bounds::defaultSegmentSizeMB,
                                           bounds::minSegmentSizeMB, bounds::maxSegmentSizeMB);
    m_autoResumeDownloads = platform::Preferences::boolean(preferencekeys::autoResumeDownloads).value_or(false);
    m_completionNotificationsEnabled = platform::Preferences::boolean(preferencekeys::completionNotificationsEnabled).value_or(false);
    m_totalSpeedLimit = std::max<qint64>(0, platform::Preferences::integer(preferencekeys::totalSpeedLimit).value_or(0));
}

template <typename T>
void TransferSettings::assign(T &field, const T &value, void (TransferSettings::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

void TransferSettings::setConnectionCount(int count)
{
    overrideConnectionCount(count);
    platform::Preferences::setInteger(preferencekeys::connectionsPerFile, m_connectionsPerFile);
}

void TransferSettings::setMaxConcurrentFiles(int count)
{
    overrideMaxConcurrentFiles(count);
    platform::Preferences::setInteger(preferencekeys::maxConcurrentFiles, m_maxConcurrentFiles);
}

void TransferSettings::setMinimumSegmentSizeMB(int megabytes)
{
    overrideMinimumSegmentSizeMB(megabytes);
    platform::Preferences::setInteger(preferencekeys::minimumSegmentSizeMB, m_minimumSegmentSizeMB);
}

void TransferSettings::setAutoResumeDownloads(bool enabled)
{
    // Consulted only at the next start-up.
    assign(m_autoResumeDownloads, enabled, &TransferSettings::autoResumeDownloadsChanged);
    platform::Preferences::setBoolean(preferencekeys::autoResumeDownloads, m_autoResumeDownloads);
}

void TransferSettings::setCompletionNotificationsEnabled(bool enabled)
{
    platform::Preferences::setBoolean(preferencekeys::completionNotificationsEnabled, enabled);
    assign(m_completionNotificationsEnabled, enabled, &TransferSettings::completionNotificationsEnabledChanged);
}

void TransferSettings::setDestinationFolder(const QString &path)
{
    if (path.trimmed().isEmpty())
        return;
    // Used by transfers added or started afterwards.
    assign(m_destinationFolder, QDir::cleanPath(path), &TransferSettings::destinationFolderChanged);
    platform::Preferences::setText(preferencekeys::destinationFolder, m_destinationFolder);
}

void TransferSettings::setTotalSpeedLimit(qint64 bytesPerSecond)
{
    overrideTotalSpeedLimit(bytesPerSecond);
    platform::Preferences::setInteger(preferencekeys::totalSpeedLimit, m_totalSpeedLimit);
}

void TransferSettings::overrideTotalSpeedLimit(qint64 bytesPerSecond)
{
    assign(m_totalSpeedLimit, std::max<qint64>(0, bytesPerSecond), &TransferSettings::totalSpeedLimitChanged);
}

void TransferSettings::overrideConnectionCount(int count)
{
    assign(m_connectionsPerFile, std::clamp(count, settingbounds::minConnections, settingbounds::maxConnections),
           &TransferSettings::connectionsPerFileChanged);
}

void TransferSettings::overrideMaxConcurrentFiles(int count)
{
    assign(m_maxConcurrentFiles,
           std::clamp(count, settingbounds::minConcurrentFiles, settingbounds::maxConcurrentFiles),
           &TransferSettings::maxConcurrentFilesChanged);
}

void TransferSettings::overrideMinimumSegmentSizeMB(int megabytes)
{
    assign(m_minimumSegmentSizeMB,
           std::clamp(megabytes, settingbounds::minSegmentSizeMB, settingbounds::maxSegmentSizeMB),
           &TransferSettings::minimumSegmentSizeMBChanged);
}

void TransferSettings::overrideDestinationFolder(const QString &path)
{
    if (path.trimmed().isEmpty())
        return;
    assign(m_destinationFolder, QDir::cleanPath(QDir(path).absolutePath()), &TransferSettings::destinationFolderChanged);
}

} // namespace pelumbra
