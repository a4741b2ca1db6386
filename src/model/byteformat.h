#pragma once

#include <QString>

namespace pelumbra {

// The interface's number formats, shared by the window and the terminal: a point as decimal
// separator and no grouping, whatever the language.
// Sizes and measured speeds use decimal units (1000-based): 1,536,000 bytes read "1.5 MB";
// speeds read "B/s", "KB/s" or "MB/s".
QString formatBytes(qint64 bytes);
QString formatRate(double bytesPerSecond);

// A speed limit in the binary units it is typed in (K = 1024, as "512K" is read): the largest
// of B/s, KiB/s, MiB/s and GiB/s that leaves at least 1, a whole number when the limit is one
// ("500 KiB/s", "2 MiB/s"), else one decimal rounded half up ("1.5 MiB/s", "1.0 KiB/s" for
// 1025 B/s), so a whole number always means the exact value. 0 or less reads "0 B/s".
QString formatLimit(qint64 bytesPerSecond);

} // namespace pelumbra
