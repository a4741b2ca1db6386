#pragma once

#include <QString>

namespace pelumbra::preferencekeys {

// Keys of the transfer settings in the preferences store.
inline const QString destinationFolder = QStringLiteral("Oriskel.destinationFolder");
inline const QString connectionsPerFile = QStringLiteral("Oriskel.connectionsPerFile");
inline const QString maxConcurrentFiles = QStringLiteral("Oriskel.maxConcurrentFiles");
inline const QString minimumSegmentSizeMB = QStringLiteral("Oriskel.minimumSegmentSizeMB");
inline const QString autoResumeDownloads = QStringLiteral("Oriskel.autoResumeDownloads");
inline const QString completionNotificationsEnabled
    = QStringLiteral("Oriskel.completionNotificationsEnabled");

} // namespace pelumbra::preferencekeys
