#pragma once

#include "model/downloaditem.h"

#include <QString>

namespace pelumbra::cli {

// The numbers of the terminal lines, in the interface's decimal units: 1,536,000 bytes is
// "1.5 MB", speeds are "MB/s", "KB/s" or "B/s"; a point as decimal separator always.
QString formatBytes(qint64 bytes);
QString formatRate(double bytesPerSecond);
// "42 s", "3 min 5 s", "2 h 7 min"; "--" without a speed or a size.
QString formatRemaining(const DownloadItem &item);
// "45.2%" of the known size; empty when the size is unknown.
QString percentText(const DownloadItem &item);

// One transfer's status line: name, percent, bytes, speed, time left and connections,
// with the name shortened so that the line fits `width` characters.
QString progressLine(const DownloadItem &item, int width);

} // namespace pelumbra::cli
