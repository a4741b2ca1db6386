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
inline const QString totalSpeedLimit = QStringLiteral("Oriskel.totalSpeedLimit");
// The connection ceilings learned per server (JSON text).
inline const QString hostConnectionCeilings = QStringLiteral("Oriskel.hostConnectionCeilings");

// The proxy (its password lives in the keyring, never here).
inline const QString proxyMode = QStringLiteral("Oriskel.proxyMode");
inline const QString proxyKind = QStringLiteral("Oriskel.proxyKind");
inline const QString proxyHost = QStringLiteral("Oriskel.proxyHost");
inline const QString proxyPort = QStringLiteral("Oriskel.proxyPort");
inline const QString proxyUser = QStringLiteral("Oriskel.proxyUser");
inline const QString proxyResolvesNames = QStringLiteral("Oriskel.proxyResolvesNames");

} // namespace pelumbra::preferencekeys
