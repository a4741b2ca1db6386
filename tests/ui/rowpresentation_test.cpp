/*
 * Tests the pure functions that turn a DownloadItem or TransferStatus into what a row shows: the
 * connection label and the count heading the segment bars, the round buttons and the context menu
 * for each status, which optional blocks appear, the status colour and symbol, and the link
 * tooltip. probed and connected build records with a chosen range answer, span count, size and
 * connection figures. Most tables are checked in English and in Chinese through LanguageScope.
 */
#include "support/printers.h"
#include "ui/downloads/rowmenu.h"
#include "ui/downloads/rowpresentation.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

// A nullopt ranges means the server was not yet checked. Span i is built from i, i * 100 and i *
// 100 + 99, so only the span count varies what the labels see.
DownloadItem probed(std::optional<bool> ranges, int spans, std::optional<qint64> total)
{
    DownloadItem item = test::record(TransferStatus::Downloading);
    item.rangeSupported = ranges;
    item.totalBytes = total;
    for (int i = 0; i < spans; ++i)
        item.spans << ByteSpan{i, i * 100, i * 100 + 99};
    return item;
}

// Before a run the label depends on the probe, the range answer, the span count and the size
// against the threshold. The threshold counts 1,000,000 bytes per MB, so 10,000,000 bytes at a 10
// MB threshold is below it. Twelve spans show 8 connections.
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
            // The inner braces end the English scope before the Chinese one begins, so the two
            // scopes never nest.
            EXPECT_EQ(connectionLabel(c.item, c.thresholdMB), QString::fromUtf8(c.english));
        }
        test::LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(connectionLabel(c.item, c.thresholdMB), QString::fromUtf8(c.chinese));
    }
}

// A record as its run reports it: `asked` connections planned over `spans` spans of a 10 MB
// file, `open` of them open now and the server's ceiling, if any.
DownloadItem connected(TransferStatus status, int spans, qint64 asked, int open, std::optional<int> ceiling = {})
{
    // Always range-capable and 10,000,000 bytes, so with the threshold of 1 used below the size
    // never forces one connection; only the counts vary.
    DownloadItem item = probed(true, spans, 10'000'000);
    item.status = status;
    item.connectionCount = asked;
    item.openConnections = open;
    item.connectionCeiling = ceiling;
    return item;
}

// While downloading, the label compares the open count with the plan. Fewer under a server ceiling
// reads Server limit, fewer because the file has fewer spans than asked reads Small file, and
// otherwise it reads the plain count. Stopped states and an open count of 0 show the plan, which
// in these cases is the smaller of the span count and connectionCount.
TEST(ConnectionLabel, WhileRunningTheOpenConnectionsAndWhyFewer)
{
    const auto D = TransferStatus::Downloading;
    const struct Case
    {
        const char *name;
        DownloadItem item;
        qsizetype inUse; // the segment bars' heading
        const char *english;
        const char *chinese;
    } cases[] = {
        {"all it asked for", connected(D, 8, 8, 8), 8, "8 connections", "8 路并行"},
        {"the server turned six away", connected(D, 8, 8, 2, 2), 2, "Server limit · 2 of 8 connections",
         "服务器限制 · 2/8 路并行"},
        {"below the server's ceiling while a span waits", connected(D, 8, 8, 1, 2), 1,
         "Server limit · 1 of 8 connections", "服务器限制 · 1/8 路并行"},
        {"a file planned in three spans", connected(D, 3, 8, 3), 3, "Small file · 3 of 8 connections",
         "文件较小 · 3/8 路并行"},
        {"a file planned in one span", connected(D, 1, 8, 1), 1, "Small file · 1 of 8 connections",
         "文件较小 · 1/8 路并行"},
        {"one connection asked", connected(D, 1, 1, 1), 1, "Single connection", "单连接下载"},
        {"a server without ranges",
         [&] {
             // A refused range answer outweighs the counts: the label reads Server limit with a
             // single connection.
             DownloadItem item = connected(D, 1, 8, 1);
             item.rangeSupported = false;
             return item;
         }(),
         1, "Server limit · single connection", "服务器限制 · 单连接"},
        {"the spans done need none", connected(D, 8, 8, 3), 3, "3 of 8 connections", "3/8 路并行"},
        {"split into more spans than connections", connected(D, 12, 8, 8), 8, "8 connections", "8 路并行"},
        // Not counted yet, or sent by a program that does not count: the plan.
        {"running, nothing counted", connected(D, 8, 8, 0), 8, "8 connections", "8 路并行"},
        // A count left from the run is not what a stopped transfer has: the plan.
        {"paused", connected(TransferStatus::Paused, 8, 8, 2, 2), 8, "8 connections", "8 路并行"},
        {"queued", connected(TransferStatus::Queued, 3, 8, 0), 3, "3 connections", "3 路并行"},
        {"failed", connected(TransferStatus::Failed, 8, 8, 2, 2), 8, "8 connections", "8 路并行"},
        {"completed", connected(TransferStatus::Completed, 4, 8, 0), 4, "4 connections", "4 路并行"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // connectionsInUse gives the number heading the segment bars; it has no text, so it is
        // checked outside the language scopes.
        EXPECT_EQ(connectionsInUse(c.item), c.inUse);
        {
            test::LanguageScope english(QStringLiteral("en"));
            EXPECT_EQ(connectionLabel(c.item, 1), QString::fromUtf8(c.english));
        }
        test::LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(connectionLabel(c.item, 1), QString::fromUtf8(c.chinese));
    }
}

// Each status maps to a fixed button list; the second table checks each button's symbol, colours,
// opacity, tooltip and the command it sends.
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
        // Finds the button of the wanted kind among that status's buttons; ASSERT_NE ends the case
        // if the status has none.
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

// Buttons of the four statuses are concatenated in order, so the list reads Pause, Cancel, Resume,
// Cancel, Retry, Cancel, Remove, as the first table gives.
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

// In these cases segment bars need more than one span and a status other than completed. The
// failure block needs a failed status with a message. The range warning shows when ranges were
// refused and the transfer is not completed.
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

// Queued and Checking share sky and the hourglass; Downloading and Completed share aqua but differ
// in symbol.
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

// Each status's context menu lists these commands in this order and gives every entry a title;
// only cancel is marked destructive.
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
        // The trace shows the status's raw text so a failing case names its status.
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
    // The first entry of a completed row and the last entry of a paused one are checked as Chinese
    // titles.
    EXPECT_EQ(rowMenu(TransferStatus::Completed).first().title, QStringLiteral("打开"));
    EXPECT_EQ(rowMenu(TransferStatus::Paused).last().title, QStringLiteral("取消并删除数据…"));
}

// The tooltip is the source URL alone until resolvedURL is set; then a second line names the
// address the link led to.
TEST(RowPresentation, LinkTooltipNamesTheAddressTheLinkLedTo)
{
    test::LanguageScope english(QStringLiteral("en"));
    DownloadItem item;
    item.sourceURL = QStringLiteral("https://example.org/get/file.iso");
    EXPECT_EQ(linkTooltip(item), item.sourceURL);
    item.resolvedURL = QStringLiteral("https://mirror.example.net/pub/file.iso");
    EXPECT_EQ(linkTooltip(item),
              QStringLiteral("https://example.org/get/file.iso\nDownloaded from https://mirror.example.net/pub/file.iso"));
}

} // namespace
} // namespace pelumbra::ui
