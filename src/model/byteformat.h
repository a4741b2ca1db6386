#pragma once

#include <QString>

namespace pelumbra {

// The interface's number formats, shared by the window and the terminal: decimal units
// (1000-based), a point as decimal separator and no grouping, whatever the language.
// 1,536,000 bytes read "1.5 MB"; speeds read "B/s", "KB/s" or "MB/s".
QString formatBytes(qint64 bytes);
QString formatRate(double bytesPerSecond);

} // namespace pelumbra
