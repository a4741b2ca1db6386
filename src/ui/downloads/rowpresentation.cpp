/*
 * Turns a download record into the pieces its row draws: the connection line, the status colour
 * and symbol, which optional lines appear, the command buttons, the checksum progress text and the
 * link tooltip. Each function only reads the record, plus the threshold its caller passes, so any
 * of them can be called on every redraw and in any order. Both connectionLabel and
 * connectionsInUse ask connectionUse first and fall back to the span list only when it reports no
 * live count.
 */
#include "ui/downloads/rowpresentation.h"

#include "platform/language.h"

#include <algorithm>

namespace pelumbra::ui {

QString connectionCountText(qsizetype spans)
{
    return translate("RowTexts", "%1 connections").arg(spans);
}

// While the transfer runs, the live open count wins. Otherwise the span count is capped by
// connectionCount when that is positive: 6 spans with a count of 4 give 4, and with a count of 0
// give 6.
qsizetype connectionsInUse(const DownloadItem &item)
{
    if (const ConnectionUse use = connectionUse(item); use.live)
        return use.open;
    const qsizetype spans = item.spans.size();
    return item.connectionCount > 0 ? std::min<qsizetype>(spans, item.connectionCount) : spans;
}

namespace {

// A running transfer's connections as they are, and why fewer than asked.
QString liveConnectionText(const ConnectionUse &use)
{
    // A known reason for fewer connections is named together with both counts; with no reason, the
    // plain forms below are used.
    switch (use.fewer) {
    case ConnectionUse::Fewer::ServerLimit:
        return translate("RowTexts", "Server limit · %1 of %2 connections").arg(use.open).arg(use.asked);
    case ConnectionUse::Fewer::SmallFile:
        return translate("RowTexts", "Small file · %1 of %2 connections").arg(use.open).arg(use.asked);
    case ConnectionUse::Fewer::No:
        break;
    }
    if (use.open < use.asked) // the spans that are done need none
        return translate("RowTexts", "%1 of %2 connections").arg(use.open).arg(use.asked);
    // Here open is at least asked: 1 reads "Single connection", and 4 reads "4 connections".
    return use.open == 1 ? translate("RowTexts", "Single connection") : connectionCountText(use.open);
}

} // namespace

QString connectionLabel(const DownloadItem &item, int minimumSegmentSizeMB)
{
    // The order matters. An unset rangeSupported means the probe has not answered yet, and false
    // means the server refused ranges; only after both checks can the span plan be trusted.
    if (!item.rangeSupported)
        return translate("RowTexts", "Waiting for server check");
    if (!*item.rangeSupported)
        return translate("RowTexts", "Server limit · single connection");
    if (const ConnectionUse use = connectionUse(item); use.live)
        return liveConnectionText(use);
    // A split into two or more spans shows its count even when the transfer is not running.
    if (item.spans.size() >= 2)
        return connectionCountText(connectionsInUse(item));
    // Megabytes are decimal here: 5 gives 5,000,000 bytes. A file of unknown size, or one larger
    // than that, reads "Single connection". A 3,000,000-byte file, or one of exactly 5,000,000
    // bytes, reads "Below threshold".
    const qint64 threshold = qint64(minimumSegmentSizeMB) * 1'000'000;
    if (!item.totalBytes || *item.totalBytes > threshold)
        return translate("RowTexts", "Single connection");
    return translate("RowTexts", "Below threshold · single connection");
}

StatusStyle statusStyle(TransferStatus status)
{
    switch (status) {
    case TransferStatus::Queued:
    case TransferStatus::Checking:
        return {QStringLiteral("sky"), QStringLiteral("hourglass")};
    case TransferStatus::Downloading:
        return {QStringLiteral("aqua"), QStringLiteral("arrow.down.circle.fill")};
    case TransferStatus::Paused:
        return {QStringLiteral("amber"), QStringLiteral("pause.circle.fill")};
    case TransferStatus::Completed:
        return {QStringLiteral("aqua"), QStringLiteral("checkmark.circle.fill")};
    case TransferStatus::Failed:
        return {QStringLiteral("red"), QStringLiteral("exclamationmark.arrow.circlepath")};
    }
    // Reached only for a value outside the enum, which is then styled like a queued transfer.
    return {QStringLiteral("sky"), QStringLiteral("hourglass")};
}

bool showsSegments(const DownloadItem &item)
{
    // A finished file's parts are gone once merged: its bars would only read empty.
    return item.rangeSupported.value_or(false) && item.spans.size() >= 2 && item.status != TransferStatus::Completed;
}

bool showsFailure(const DownloadItem &item)
{
    return item.status == TransferStatus::Failed && item.errorMessage.has_value();
}

// Comparing the optional with false is true only once the probe has answered no, so an unprobed
// transfer shows no warning.
bool showsRangeWarning(const DownloadItem &item)
{
    // Said before and while it matters: a pause or a failure starts such a download again.
    return item.status != TransferStatus::Completed && item.rangeSupported == false;
}

namespace {

RowButton pauseButton()
{
    return {RowButton::Kind::Pause, QStringLiteral("pause.fill"), 10, QStringLiteral("secondaryText"),
            QStringLiteral("panelRaised"), 1.0, translate("RowTexts", "Pause"), QStringLiteral("pause")};
}

RowButton resumeButton()
{
    return {RowButton::Kind::Resume, QStringLiteral("play.fill"), 10, QStringLiteral("ink"),
            QStringLiteral("aqua"), 1.0, translate("RowTexts", "Resume"), QStringLiteral("resume")};
}

RowButton retryButton()
{
    return {RowButton::Kind::Retry, QStringLiteral("arrow.clockwise"), 10, QStringLiteral("ink"),
            QStringLiteral("sky"), 1.0, translate("RowTexts", "Retry"), QStringLiteral("retry")};
}

// Cancel is the only button whose circle is faded, to 0.1, and it uses a slightly smaller symbol
// than pause, resume and retry.
RowButton cancelButton()
{
    return {RowButton::Kind::Cancel, QStringLiteral("xmark"), 9, QStringLiteral("red"), QStringLiteral("red"), 0.1,
            translate("RowTexts", "Cancel download and delete partial data"), QStringLiteral("cancel")};
}

RowButton removeButton()
{
    return {RowButton::Kind::Remove, QStringLiteral("xmark"), 9, QStringLiteral("tertiaryText"),
            QStringLiteral("panelRaised"), 1.0, translate("RowTexts", "Remove from list (keep file)"),
            QStringLiteral("remove")};
}

} // namespace

// Every unfinished status pairs its main command with cancel. Completed offers only remove, and a
// value outside the enum gets no buttons.
QList<RowButton> rowButtons(TransferStatus status)
{
    switch (status) {
    case TransferStatus::Queued:
    case TransferStatus::Checking:
    case TransferStatus::Downloading:
        return {pauseButton(), cancelButton()};
    case TransferStatus::Paused:
        return {resumeButton(), cancelButton()};
    case TransferStatus::Failed:
        return {retryButton(), cancelButton()};
    case TransferStatus::Completed:
        return {removeButton()};
    }
    return {};
}

QString checksumProgressText(double fraction)
{
    // The fraction is clamped and then truncated, not rounded: 0.426 reads "42%", and 1.3 reads
    // "100%".
    return translate("RowTexts", "Verifying… %1%").arg(int(std::clamp(fraction, 0.0, 1.0) * 100));
}

QString linkTooltip(const DownloadItem &item)
{
    // The tooltip has a second line only when a resolved address exists and differs from the link
    // the user gave.
    if (!item.resolvedURL || *item.resolvedURL == item.sourceURL)
        return item.sourceURL;
    return item.sourceURL + QLatin1Char('\n') + translate("RowTexts", "Downloaded from %1").arg(*item.resolvedURL);
}

} // namespace pelumbra::ui
