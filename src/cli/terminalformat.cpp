#include "cli/terminalformat.h"

#include "model/transferstatus.h"
#include "platform/language.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace pelumbra::cli {

QString formatRemaining(const DownloadItem &item)
{
    if (!item.totalBytes || !(item.speedBytesPerSecond > 0))
        return QStringLiteral("--");
    const qint64 remaining = std::max<qint64>(*item.totalBytes - item.receivedBytes, 0);
    const double seconds = double(remaining) / item.speedBytesPerSecond;
    const qint64 s = seconds >= double(std::numeric_limits<qint32>::max()) ? std::numeric_limits<qint32>::max()
                                                                             : qint64(seconds);
    if (s < 60)
        return translate("TerminalProgress", "%1 s").arg(s);
    if (s < 3600)
        return translate("TerminalProgress", "%1 min %2 s").arg(s / 60).arg(s % 60);
    return translate("TerminalProgress", "%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60);
}

QString percentText(const DownloadItem &item)
{
    if (!item.totalBytes)
        return QString();
    if (*item.totalBytes <= 0)
        return QStringLiteral("100.0%");
    const double fraction = std::clamp(double(item.receivedBytes) / double(*item.totalBytes), 0.0, 1.0);
    return QString::asprintf("%.1f%%", fraction * 100.0);
}

QString progressLine(const DownloadItem &item, int width)
{
    QStringList parts;
    if (item.status == TransferStatus::Checking) {
        parts << translate("TerminalProgress", "checking the server");
    } else {
        const QString percent = percentText(item);
        if (!percent.isEmpty())
            parts << percent;
        parts << (item.totalBytes ? formatBytes(item.receivedBytes) + QStringLiteral(" / ") + formatBytes(*item.totalBytes)
                                  : formatBytes(item.receivedBytes));
        parts << formatRate(item.speedBytesPerSecond);
        parts << translate("TerminalProgress", "ETA %1").arg(formatRemaining(item));
        const qsizetype connections = std::max<qsizetype>(item.spans.size(), 1);
        parts << (connections == 1 ? translate("TerminalProgress", "1 connection")
                                   : translate("TerminalProgress", "%1 connections").arg(connections));
    }
    const QString tail = QStringLiteral("  ") + parts.join(QStringLiteral("  "));
    const qsizetype room = std::max<qsizetype>(width - tail.size(), 12);
    QString name = item.fileName;
    if (name.size() > room)
        name = name.left(room - 1) + QChar(0x2026);
    return name + tail;
}

} // namespace pelumbra::cli
