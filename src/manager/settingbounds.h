#pragma once

namespace pelumbra::settingbounds {

// Bounds of the transfer settings when the user sets them. Inside DownloadManager's members
// write them qualified (settingbounds::maxConcurrentFiles): unqualified, the name finds the
// member function of the same name first.
inline constexpr int minConnections = 2;
inline constexpr int maxConnections = 64;
inline constexpr int minConcurrentFiles = 1;
inline constexpr int maxConcurrentFiles = 4;
inline constexpr int minSegmentSizeMB = 1;
inline constexpr int maxSegmentSizeMB = 10;
// New attempts after a failed connection (pelumbra-cli --retries).
inline constexpr int minRetries = 0;
inline constexpr int maxRetries = 20;

// Values when nothing is stored.
inline constexpr int defaultConnections = 8;
inline constexpr int defaultConcurrentFiles = 2;
inline constexpr int defaultSegmentSizeMB = 1;

} // namespace pelumbra::settingbounds
