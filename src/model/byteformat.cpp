#include "model/byteformat.h"

#include <QtGlobal>

namespace pelumbra {

QString formatBytes(qint64 bytes)
{
    double value = bytes < 1 ? 0 : double(bytes);
    if (bytes < 1000)
        return QString::number(qint64(value)) + QStringLiteral(" B");
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    value /= 1000;
    int unit = 1;
    // The unit is chosen before rounding, so 999,950 bytes read "1000.0 KB".
    while (value >= 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    return QString::asprintf("%.1f %s", value, units[unit]);
}

QString formatRate(double bytesPerSecond)
{
    // Written so that NaN also becomes 0.
    const double rate = bytesPerSecond >= 0 ? bytesPerSecond : 0;
    if (rate >= 1'000'000)
        return QString::asprintf("%.1f MB/s", rate / 1'000'000);
    if (rate >= 1000)
        return QString::asprintf("%.0f KB/s", rate / 1000);
    return QString::asprintf("%.0f B/s", rate);
}

} // namespace pelumbra
