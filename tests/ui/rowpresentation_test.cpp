#include "support/printers.h"
#include "ui/downloads/rowmenu.h"
#include "ui/downloads/rowpresentation.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

DownloadItem probed(std::optional<bool> ranges, int spans, std::optional<qint64> total)
{
    DownloadItem item = test::record(TransferStatus::Downloading);
    item.rangeSupported = ranges;
    item.totalBytes = total;
    for (int i = 0; i < spans; ++i)
        item.spans << ByteSpan{i, i * 100, i * 100 + 99};
    return item;
}

TEST(ConnectionLabel, ByServerAnswerSpansAndThreshold)
{
    const qint64 tenMB = 10'000'000;
    const struct Case
    {
        const char *name;
        DownloadItem item;
        int thresholdMB;
        const char *english;
        const char *chinese;
    } cases[] = {
        {"not probed", probed(std::nullopt, 0, std::nullopt), 1, "Waiting for server check", "等待服务器探测"},
        {"no ranges", probed(false, 4, tenMB), 1, "Server limit · single connection", "服务器限制 · 单连接"},
        {"four spans", probed(true, 4, tenMB), 1, "4 connections", "4 路并行"},
        {"twelve spans after splits, eight connections", probed(true, 12, tenMB), 1, "8 connections", "8 路并行"},
        {"size unknown", probed(true, 1, std::nullopt), 20, "Single connection", "单连接下载"},
        {"10 MB under a 20 MB threshold", probed(true, 1, tenMB), 20, "Below threshold · single connection",
         "低于分段阈值 · 单连接"},
        {"10 MB over a 5 MB threshold", probed(true, 1, tenMB), 5, "Single connection", "单连接下载"},
        {"exactly at the threshold", probed(true, 1, tenMB), 10, "Below threshold · single connection",
         "低于分段阈值 · 单连接"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            test::LanguageScope english(QStringLiteral("en"));
            EXPECT_EQ(connectionLabel(c.item, c.thresholdMB), QString::fromUtf8(c.english));
        }
        test::LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(connectionLabel(c.item, c.thresholdMB), QString::fromUtf8(c.chinese));
    }
}

TEST(RowButtons, ByStatusWithTooltipsAndColours)
{
    test::LanguageScope english(QStringLiteral("en"));
    using K = RowButton::Kind;
    const struct Case
    {
        TransferStatus status;
        QList<K> kinds;
    } cases[] = {
        {TransferStatus::Queued, {K::Pause, K::Cancel}},
        {TransferStatus::Checking, {K::Pause, K::Cancel}},
        {TransferStatus::Downloading, {K::Pause, K::Cancel}},
        {TransferStatus::Paused, {K::Resume, K::Cancel}},
        {TransferStatus::Failed, {K::Retry, K::Cancel}},
        {TransferStatus::Completed, {K::Remove}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.status));
        QList<K> kinds;
        for (const RowButton &button : rowButtons(c.status))
            kinds << button.kind;
        EXPECT_EQ(kinds, c.kinds);
    }

    const struct Look
    {
        K kind;
        TransferStatus status;
        const char *symbol;
        const char *symbolColour;
        const char *circleColour;
        double opacity;
        const char *tooltip;
        const char *command;
    } looks[] = {
        {K::Pause, TransferStatus::Downloading, "pause.fill", "secondaryText", "panelRaised", 1.0, "Pause", "pause"},
        {K::Resume, TransferStatus::Paused, "play.fill", "ink", "aqua", 1.0, "Resume", "resume"},
        {K::Retry, TransferStatus::Failed, "arrow.clockwise", "ink", "sky", 1.0, "Retry", "retry"},
        {K::Cancel, TransferStatus::Paused, "xmark", "red", "red", 0.1, "Cancel download and delete partial data", "cancel"},
        {K::Remove, TransferStatus::Completed, "xmark", "tertiaryText", "panelRaised", 1.0, "Remove from list (keep file)",
         "remove"},
    };
    for (const Look &look : looks) {
        SCOPED_TRACE(look.command);
        const auto buttons = rowButtons(look.status);
        const auto it = std::find_if(buttons.begin(), buttons.end(), [&](const RowButton &b) { return b.kind == look.kind; });
        ASSERT_NE(it, buttons.end());
        EXPECT_EQ(it->symbol, QString::fromLatin1(look.symbol));
        EXPECT_EQ(it->symbolColour, QString::fromLatin1(look.symbolColour));
        EXPECT_EQ(it->circleColour, QString::fromLatin1(look.circleColour));
        EXPECT_DOUBLE_EQ(it->circleOpacity, look.opacity);
        EXPECT_EQ(it->tooltip, QString::fromLatin1(look.tooltip));
        EXPECT_EQ(it->command, QString::fromLatin1(look.command));
    }
}

TEST(RowButtons, TooltipsInChinese)
{
    test::LanguageScope chinese(QStringLiteral("zh-Hans"));
    QStringList tooltips;
    for (TransferStatus status : {TransferStatus::Downloading, TransferStatus::Paused, TransferStatus::Failed, TransferStatus::Completed}) {
        for (const RowButton &button : rowButtons(status))
            tooltips << button.tooltip;
    }
    EXPECT_EQ(tooltips, (QStringList{QStringLiteral("暂停"), QStringLiteral("取消下载并删除临时数据"), QStringLiteral("继续"), QStringLiteral("取消下载并删除临时数据"), QStringLiteral("重试"), QStringLiteral("取消下载并删除临时数据"), QStringLiteral("从列表移除（保留文件）")}));
}

TEST(RowBlocks, WhichOptionalBlocksShow)
{
    DownloadItem failedSegmented = probed(true, 3, 3000);
    failedSegmented.status = TransferStatus::Failed;
    failedSegmented.errorMessage = QStringLiteral("The server closed the connection.");
    DownloadItem failedSilent = test::record(TransferStatus::Failed);
    DownloadItem pausedNoRanges = probed(false, 1, 3000);
    pausedNoRanges.status = TransferStatus::Paused;
    DownloadItem pausedRanges = probed(true, 4, 3000);
    pausedRanges.status = TransferStatus::Paused;
    DownloadItem failedNoRanges = probed(false, 1, 3000);
    failedNoRanges.status = TransferStatus::Failed;
    DownloadItem completedNoRanges = probed(false, 1, 3000);
    completedNoRanges.status = TransferStatus::Completed;
    DownloadItem completedRanges = probed(true, 4, 3000);
    completedRanges.status = TransferStatus::Completed;

    const struct Case
    {
        const char *name;
        DownloadItem item;
        bool segments, failure, warning;
    } cases[] = {
        {"failed with 3 spans and a message", failedSegmented, true, true, false},
        {"failed without a message", failedSilent, false, false, false},
        {"paused without ranges", pausedNoRanges, false, false, true},
        {"downloading without ranges: said up front", probed(false, 1, 3000), false, false, true},
        {"failed without ranges", failedNoRanges, false, false, true},
        {"completed without ranges", completedNoRanges, false, false, false},
        {"paused with ranges", pausedRanges, true, false, false},
        {"one span", probed(true, 1, 3000), false, false, false},
        {"completed with 4 spans (the parts are merged)", completedRanges, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showsSegments(c.item), c.segments);
        EXPECT_EQ(showsFailure(c.item), c.failure);
        EXPECT_EQ(showsRangeWarning(c.item), c.warning);
    }
}

TEST(StatusStyle, ColourAndTileSymbol)
{
    const struct Case
    {
        TransferStatus status;
        const char *colour;
        const char *symbol;
    } cases[] = {
        {TransferStatus::Queued, "sky", "hourglass"},
        {TransferStatus::Checking, "sky", "hourglass"},
        {TransferStatus::Downloading, "aqua", "arrow.down.circle.fill"},
        {TransferStatus::Paused, "amber", "pause.circle.fill"},
        {TransferStatus::Completed, "aqua", "checkmark.circle.fill"},
        {TransferStatus::Failed, "red", "exclamationmark.arrow.circlepath"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.status));
        EXPECT_EQ(statusStyle(c.status).colour, QString::fromLatin1(c.colour));
        EXPECT_EQ(statusStyle(c.status).symbol, QString::fromLatin1(c.symbol));
    }
}

} // namespace
} // namespace pelumbra::ui

namespace pelumbra::ui {
namespace {

TEST(RowMenu, CommandsForEachStatus)
{
    test::LanguageScope english(QStringLiteral("en"));
    const struct Case
    {
        TransferStatus status;
        QStringList commands;
    } kCases[] = {
        {TransferStatus::Queued, {"copyLink", "pause", "limitSpeed", "cancel"}},
        {TransferStatus::Downloading, {"copyLink", "pause", "limitSpeed", "cancel"}},
        {TransferStatus::Paused, {"copyLink", "resume", "limitSpeed", "changeLink", "cancel"}},
        {TransferStatus::Failed, {"copyLink", "retry", "limitSpeed", "changeLink", "cancel"}},
        {TransferStatus::Completed, {"open", "reveal", "copyLink", "remove"}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(rawValue(c.status).toStdString());
        QStringList commands;
        for (const RowMenuEntry &entry : rowMenu(c.status)) {
            commands << entry.command;
            EXPECT_FALSE(entry.title.isEmpty());
            EXPECT_EQ(entry.destructive, entry.command == QLatin1String("cancel")) << "only cancel deletes data";
        }
        EXPECT_EQ(commands, c.commands);
    }
    test::LanguageScope chinese(QStringLiteral("zh-Hans"));
    EXPECT_EQ(rowMenu(TransferStatus::Completed).first().title, QStringLiteral("打开"));
    EXPECT_EQ(rowMenu(TransferStatus::Paused).last().title, QStringLiteral("取消并删除数据…"));
}

} // namespace
} // namespace pelumbra::ui
