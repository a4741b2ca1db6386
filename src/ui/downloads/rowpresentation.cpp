#include "ui/downloads/rowpresentation.h"

#include "platform/language.h"

#include <algorithm>

namespace pelumbra::ui {

QString connectionCountText(qsizetype spans)
{
    return translate("RowTexts", "%1 connections").arg(spans);
}

qsizetype connectionsInUse(const DownloadItem &item)
{
    const qsizetype spans = item.spans.size();
    return item.connectionCount > 0 ? std::min<qsizetype>(spans, item.connectionCount) : spans;
}

QString connectionLabel(const DownloadItem &item, int minimumSegmentSizeMB)
{
    if (!item.rangeSupported)
        return translate("RowTexts", "Waiting for server check");
    if (!*item.rangeSupported)
        return translate("RowTexts", "Server limit · single connection");
    if (item.spans.size() >= 2)
        return connectionCountText(connectionsInUse(item));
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
    return translate("RowTexts", "Verifying… %1%").arg(int(std::clamp(fraction, 0.0, 1.0) * 100));
}

} // namespace pelumbra::ui
