#pragma once

#include "model/byteformat.h"
#include "model/downloaditem.h"

#include <QString>

namespace pelumbra::cli {

// The terminal lines use the interface's number formats (model/byteformat.h).
// "42 s", "3 min 5 s", "2 h 7 min"; "--" without a speed or a size.
QString formatRemaining(const DownloadItem &item);
// "45.2%" of the known size; empty when the size is unknown.
QString percentText(const DownloadItem &item);

// One transfer's status line: name, percent, bytes, speed, time left and connections,
// with the name shortened so that the line fits `width` characters.
QString progressLine(const DownloadItem &item, int width);

} // namespace pelumbra::cli
