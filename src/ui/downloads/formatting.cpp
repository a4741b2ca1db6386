/*
 * Turns a transfer's byte counts, speed and retry state into the progress fraction and row texts;
 * the ETA text uses remainingSeconds for its number.
 */
#include "ui/downloads/formatting.h"

#include "platform/language.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace pelumbra::ui {

double progressFraction(const DownloadItem &item)
{
    if (item.status == TransferStatus::Completed)
        return 1;
    // An unknown or non-positive size gives 0 instead of a division by zero.
    if (!item.totalBytes || *item.totalBytes <= 0)
        return 0;
    const double fraction = double(item.receivedBytes) / double(*item.totalBytes);
    // Clamped so a received count above the size still reads 1 and never more.
    return std::clamp(fraction, 0.0, 1.0);
}

QString byteText(const DownloadItem &item)
{
    if (!item.totalBytes)
        return formatBytes(item.receivedBytes);
    return formatBytes(item.receivedBytes) + QStringLiteral(" / ") + formatBytes(*item.totalBytes);
}

QString percentText(const DownloadItem &item)
{
    if (!item.totalBytes)
        return {};
    return QString::asprintf("%.3f%%", progressFraction(item) * 100);
}

qint64 remainingSeconds(qint64 remaining, double bytesPerSecond)
{
    // A negative remaining count becomes 0; 1,000,000 bytes at 300 B/s gives 3333.33, floored to
    // 3333 s.
    const double seconds = std::floor(double(std::max<qint64>(remaining, 0)) / bytesPerSecond);
    // 2^63 is the first double past the 64-bit range; converting it would be undefined.
    if (!(seconds < 9223372036854775808.0))
        return std::numeric_limits<qint64>::max();
    return qint64(seconds);
}

QString remainingTimeText(const DownloadItem &item)
{
    // A transfer that waits to try again says so instead of an ETA of nothing.
    if (item.retry) {
        QString text = retryText(*item.retry, QDateTime::currentDateTime());
        // Only the first letter is raised; an empty retry text comes back empty.
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }
    if (!item.totalBytes)
        return translate("RowTexts", "Receiving");
    const QString prefix = translate("RowTexts", "ETA: ");
    if (!(item.speedBytesPerSecond > 0))
        return prefix + QStringLiteral("--");
    const qint64 remaining = std::max<qint64>(*item.totalBytes - item.receivedBytes, 0);
    // 3333 s is under 3600, so it reads "55 min 33 sec"; 7300 s reads "2 h 1 min", the 40 leftover
    // seconds dropped.
    const qint64 s = remainingSeconds(remaining, item.speedBytesPerSecond);
    if (s < 60)
        return prefix + translate("RowTexts", "%1 sec").arg(s);
    if (s < 3600)
        return prefix + translate("RowTexts", "%1 min %2 sec").arg(s / 60).arg(s % 60);
    return prefix + translate("RowTexts", "%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60);
}

} // namespace pelumbra::ui
