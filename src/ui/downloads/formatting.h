#pragma once

#include "model/byteformat.h"
#include "model/downloaditem.h"

#include <QString>

namespace pelumbra::ui {

// formatBytes and formatRate (model/byteformat.h) are the number formats used here.

// Fraction 0...1 of the transfer on disk: 1 once completed, 0 without a positive size.
double progressFraction(const DownloadItem &item);

// "12.0 MB / 40.0 MB", or the received amount alone when the size is unknown.
QString byteText(const DownloadItem &item);

// "30.000%" with three decimals; empty when the size is unknown.
QString percentText(const DownloadItem &item);

// The remaining-time text of a downloading transfer: "Receiving" without a size, otherwise
// "ETA: " followed by "--", seconds, minutes and seconds, or hours and minutes; while the
// transfer waits to try again, the wait ("Retrying (2 of 7) in 3 s: the connection was reset").
QString remainingTimeText(const DownloadItem &item);

// Whole seconds for `remaining` bytes at `bytesPerSecond` (> 0), saturated instead of
// overflowing when the speed is tiny.
qint64 remainingSeconds(qint64 remaining, double bytesPerSecond);

} // namespace pelumbra::ui
