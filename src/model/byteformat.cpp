#include "model/byteformat.h"

#include <QtGlobal>

#include <algorithm>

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

QString formatLimit(qint64 bytesPerSecond)
{
    if (bytesPerSecond < 1024)
        return QString::number(std::max<qint64>(bytesPerSecond, 0)) + QStringLiteral(" B/s");
    static const char *const units[] = {"B/s", "KiB/s", "MiB/s", "GiB/s"};
    int unit = 1;
    qint64 size = 1024;
    while (unit < 3 && bytesPerSecond >= size * 1024) {
        size *= 1024;
        ++unit;
    }
    qint64 whole = bytesPerSecond / size;
    const qint64 rest = bytesPerSecond % size;
    if (rest == 0)
        return QString::asprintf("%lld %s", static_cast<long long>(whole), units[unit]);
    // Integer rounding: printf's would round an exact half to even ("1.2" for 1.25 MiB/s).
    qint64 tenths = (rest * 10 + size / 2) / size;
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    // 1048575 B/s is just under 1 MiB/s: "1.0 MiB/s", not "1024.0 KiB/s".
    if (whole == 1024 && unit < 3) {
        whole = 1;
        ++unit;
    }
    return QString::asprintf("%lld.%lld %s", static_cast<long long>(whole), static_cast<long long>(tenths), units[unit]);
}

} // namespace pelumbra
