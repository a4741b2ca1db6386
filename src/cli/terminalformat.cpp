/*
 * Formats the figures of a terminal progress line and keeps each line within a given number of
 * columns. formatRemaining, percentText and connectionText each give one figure. progressLine
 * picks one of five layouts (retry, server check, checksum check, join, download) and then fits
 * the line: it drops figures from the end and shortens the name, using displayWidth to count
 * columns and elided to cut. Wide characters and surrogate pairs count two columns, so the cut is
 * measured in columns, not characters.
 */
#include "cli/terminalformat.h"

#include "model/transferstatus.h"
#include "platform/language.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <limits>

namespace pelumbra::cli {

QString formatRemaining(const DownloadItem &item)
{
    // The `!(speed > 0)` test also treats a NaN speed as unknown.
    if (!item.totalBytes || !(item.speedBytesPerSecond > 0))
        return QStringLiteral("--");
    // Received bytes beyond the total give zero time left, never a negative one.
    const qint64 remaining = std::max<qint64>(*item.totalBytes - item.receivedBytes, 0);
    const double seconds = double(remaining) / item.speedBytesPerSecond;
    // Seconds are capped at the qint32 maximum before conversion, so an enormous or infinite
    // estimate cannot overflow. For example, 200 s gives "3 min 20 s" and 7500 s gives "2 h 5
    // min".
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
    // A known total of zero or less shows as complete.
    if (*item.totalBytes <= 0)
        return QStringLiteral("100.0%");
    // Clamped, so receiving more than the total still shows 100.0%. For example, 1.5 MB of 4 MB
    // gives 37.5%.
    const double fraction = std::clamp(double(item.receivedBytes) / double(*item.totalBytes), 0.0, 1.0);
    return QString::asprintf("%.1f%%", fraction * 100.0);
}

int displayWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text) {
        // Low surrogates and non-spacing marks take no column, while a high surrogate counts two
        // for its whole pair, so every character outside the Basic Multilingual Plane counts two
        // columns.
        if (c.isLowSurrogate() || c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
            || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
            || (u >= 0xFFE0 && u <= 0xFFE6) || c.isHighSurrogate();
        width += wide ? 2 : 1;
    }
    return width;
}

QString elided(const QString &text, int columns)
{
    // A text that fits is returned whole, even when `columns` is zero or less and the text is
    // empty.
    if (displayWidth(text) <= columns)
        return text;
    if (columns <= 0)
        return QString();
    QString kept;
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair stays whole.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, length);
        const int pieceWidth = displayWidth(piece);
        // One column is kept free for the ellipsis. For example, "abcdef" cut to 4 columns gives
        // "abc…".
        if (width + pieceWidth > columns - 1)
            break;
        kept += piece;
        width += pieceWidth;
        // Steps past the low surrogate of a pair that was just kept.
        i += length - 1;
    }
    return kept + QChar(0x2026);
}

QString connectionText(const DownloadItem &item)
{
    const ConnectionUse use = connectionUse(item);
    // A reason is shown only while connections are live and fewer are open than were asked for.
    // For example, 2 open of 8 with ServerLimit gives "2 of 8 connections (server limit)";
    // otherwise only the open count is shown.
    if (use.live && use.open < use.asked) {
        switch (use.fewer) {
        case ConnectionUse::Fewer::ServerLimit:
            return translate("TerminalProgress", "%1 of %2 connections (server limit)").arg(use.open).arg(use.asked);
        case ConnectionUse::Fewer::SmallFile:
            return translate("TerminalProgress", "%1 of %2 connections (small file)").arg(use.open).arg(use.asked);
        case ConnectionUse::Fewer::No: // the spans that are done need none
            return translate("TerminalProgress", "%1 of %2 connections").arg(use.open).arg(use.asked);
        }
    }
    return use.open == 1 ? translate("TerminalProgress", "1 connection")
                         : translate("TerminalProgress", "%1 connections").arg(use.open);
}

QString progressLine(const DownloadItem &item, int width, bool joining, std::optional<double> joined,
                     std::optional<double> verified)
{
    QStringList parts;
    // A pending retry comes before every other state, then the server check, the checksum check
    // and the join.
    if (item.retry) {
        parts << retryText(*item.retry, QDateTime::currentDateTime());
        parts << formatBytes(item.receivedBytes);
    } else if (item.status == TransferStatus::Checking) {
        parts << translate("TerminalProgress", "checking the server");
    } else if (verified) {
        parts << translate("TerminalProgress", "checking the checksum");
        parts << QString::asprintf("%.1f%%", std::clamp(*verified, 0.0, 1.0) * 100.0);
        parts << formatBytes(item.receivedBytes);
    } else if (joining) {
        parts << translate("TerminalProgress", "joining the parts");
        if (joined)
            parts << QString::asprintf("%.1f%%", std::clamp(*joined, 0.0, 1.0) * 100.0);
        parts << formatBytes(item.receivedBytes);
    } else {
        const QString percent = percentText(item);
        if (!percent.isEmpty())
            parts << percent;
        parts << (item.totalBytes ? formatBytes(item.receivedBytes) + QStringLiteral(" / ") + formatBytes(*item.totalBytes)
                                  : formatBytes(item.receivedBytes));
        parts << formatRate(item.speedBytesPerSecond);
        parts << translate("TerminalProgress", "ETA %1").arg(formatRemaining(item));
        parts << connectionText(item);
        if (item.rangeSupported == false)
            parts << translate("TerminalProgress", "no ranges: a stop restarts from zero");
    }
    // The name keeps at least a few columns; figures go from the end until the rest fits.
    constexpr int kNameColumns = 10;
    const QString separator = QStringLiteral("  ");
    const auto tail = [&] { return parts.isEmpty() ? QString() : separator + parts.join(separator); };
    // Figures are dropped from the end until they fit in width − 10 columns, but the first one
    // always stays. For example, at width 40 the figures may take at most 30 columns.
    while (parts.size() > 1 && displayWidth(tail()) > width - kNameColumns)
        parts.removeLast();
    const QString figures = tail();
    // `room` is at least 1, so the name can shrink to just the ellipsis.
    const int room = std::max(width - displayWidth(figures), 1);
    // The outer cut caps the whole line at `width` when the one remaining figure is wider than the
    // rest of the room.
    return elided(elided(item.fileName, room) + figures, width);
}

} // namespace pelumbra::cli
