#include "cli/terminalformat.h"
#include "platform/language.h"
#include "platform/preferences.h"
#include "support/printers.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace pelumbra::cli {
namespace {

DownloadItem downloading(const QString &name)
{
    DownloadItem item;
    item.fileName = name;
    item.status = TransferStatus::Downloading;
    item.totalBytes = 7'340'032'000;
    item.receivedBytes = 1'234'567'890;
    item.speedBytesPerSecond = 12'345'678;
    item.spans = {ByteSpan{0, 0, 1}, ByteSpan{1, 2, 3}};
    return item;
}

TEST(ProgressLine, NeverWiderThanTheTerminal)
{
    const QString names[] = {
        QStringLiteral("a.iso"),
        QStringLiteral("debian-12.5.0-amd64-DVD-1-with-a-very-long-name-that-goes-on-and-on.iso"),
        QString::fromUtf8("中文名称的文件非常非常长的名字用于测试终端宽度.zip"),
        QString::fromUtf8("mixed 名前 😀 emoji.bin"),
    };
    for (const QString &name : names) {
        for (const int width : {8, 20, 35, 50, 79, 120, 200}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(name).arg(width).toStdString());
            for (const bool joining : {false, true}) {
                const QString line = progressLine(downloading(name), width, joining);
                EXPECT_LE(displayWidth(line), width) << line.toStdString();
                EXPECT_FALSE(line.contains(QLatin1Char('\n')));
            }
        }
    }
}

TEST(ProgressLine, TheNameGivesWayFirstThenTheLeastNeededFigures)
{
    const DownloadItem item = downloading(QStringLiteral("debian-12.5.0-amd64-DVD-1.iso"));
    const QString wide = progressLine(item, 200);
    EXPECT_TRUE(wide.startsWith(item.fileName));
    EXPECT_TRUE(wide.endsWith(QStringLiteral("2 connections")));
    const QString fifty = progressLine(item, 50);
    EXPECT_TRUE(fifty.startsWith(QStringLiteral("debian"))) << fifty.toStdString();
    EXPECT_TRUE(fifty.contains(percentText(item))) << fifty.toStdString();
    EXPECT_FALSE(fifty.contains(QStringLiteral("connections"))) << fifty.toStdString();
    EXPECT_TRUE(progressLine(item, 120, true).contains(QStringLiteral("joining the parts")));
    EXPECT_TRUE(progressLine(item, 120, true, 0.25).contains(QStringLiteral("joining the parts  25.0%")));
    EXPECT_TRUE(progressLine(item, 120, false, std::nullopt, 0.5).contains(QStringLiteral("checking the checksum  50.0%")));
}

TEST(ProgressLine, AWaitForANewAttemptSaysSoInsteadOfTheFigures)
{
    DownloadItem item = downloading(QStringLiteral("busy.iso"));
    item.retry = RetryNote{1, 7, QDateTime::currentDateTime().addSecs(8), QStringLiteral("the server is busy (HTTP 503)"), false};
    const QString line = progressLine(item, 200);
    EXPECT_TRUE(line.contains(QStringLiteral("retrying (1 of 7) in "))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" s: the server is busy (HTTP 503)"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("ETA"))) << line.toStdString();
}

TEST(ProgressLine, MoreSpansThanConnectionsAndAServerWithoutRanges)
{
    DownloadItem split = downloading(QStringLiteral("split.iso"));
    split.connectionCount = 8;
    for (int i = 0; i < 12; ++i)
        split.spans << ByteSpan{i, i * 100, i * 100 + 99};
    EXPECT_TRUE(progressLine(split, 200).endsWith(QStringLiteral("8 connections"))) << progressLine(split, 200).toStdString();

    DownloadItem whole = downloading(QStringLiteral("whole.iso"));
    whole.rangeSupported = false;
    EXPECT_TRUE(progressLine(whole, 200).endsWith(QStringLiteral("no ranges: a stop restarts from zero")))
        << progressLine(whole, 200).toStdString();
}

// The run's report on a transfer of `spans` spans asked to use `asked` connections.
DownloadItem connected(TransferStatus status, int spans, qint64 asked, int open, std::optional<int> ceiling = {})
{
    DownloadItem item = downloading(QStringLiteral("file.iso"));
    item.status = status;
    item.rangeSupported = true;
    item.spans.clear();
    for (int i = 0; i < spans; ++i)
        item.spans << ByteSpan{i, i * 100, i * 100 + 99};
    item.connectionCount = asked;
    item.openConnections = open;
    item.connectionCeiling = ceiling;
    return item;
}

TEST(ProgressLine, TheConnectionsOpenNowAndWhyFewer)
{
    const auto D = TransferStatus::Downloading;
    const struct Case
    {
        const char *name;
        DownloadItem item;
        const char *english;
        const char *chinese;
    } cases[] = {
        {"all it asked for", connected(D, 8, 8, 8), "8 connections", "8 路并行"},
        {"the server turned six away", connected(D, 8, 8, 2, 2), "2 of 8 connections (server limit)",
         "2/8 路并行（服务器限制）"},
        {"a file planned in three spans", connected(D, 3, 8, 3), "3 of 8 connections (small file)",
         "3/8 路并行（文件较小）"},
        {"a file planned in one span", connected(D, 1, 8, 1), "1 of 8 connections (small file)",
         "1/8 路并行（文件较小）"},
        {"one connection asked", connected(D, 1, 1, 1), "1 connection", "1 路连接"},
        {"the spans done need none", connected(D, 8, 8, 5), "5 of 8 connections", "5/8 路并行"},
        {"running, nothing counted yet: the plan", connected(D, 8, 8, 0), "8 connections", "8 路并行"},
        {"paused: the plan, not the run's last count", connected(TransferStatus::Paused, 8, 8, 2, 2), "8 connections",
         "8 路并行"},
        {"failed: the plan", connected(TransferStatus::Failed, 3, 8, 0), "3 connections", "3 路并行"},
    };
    const QString key = QString::fromLatin1(kLanguageKey);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[language, expected] : {std::pair{"en", c.english}, {"zh-Hans", c.chinese}}) {
            platform::Preferences::setText(key, QString::fromLatin1(language));
            EXPECT_EQ(connectionText(c.item), QString::fromUtf8(expected)) << language;
            const QString line = progressLine(c.item, 200);
            EXPECT_TRUE(line.endsWith(QString::fromUtf8(expected))) << line.toStdString();
        }
    }
    platform::Preferences::remove(key);
}

TEST(ProgressLine, DisplayWidthCountsWideCharactersTwice)
{
    EXPECT_EQ(displayWidth(QStringLiteral("abc")), 3);
    EXPECT_EQ(displayWidth(QString::fromUtf8("中文")), 4);
    EXPECT_EQ(displayWidth(QString::fromUtf8("😀")), 2);
    EXPECT_EQ(elided(QString::fromUtf8("中文中文"), 5), QString::fromUtf8("中文…"));
    EXPECT_EQ(elided(QStringLiteral("abcdef"), 6), QStringLiteral("abcdef"));
    EXPECT_EQ(elided(QStringLiteral("abcdef"), 4), QStringLiteral("abc…"));
}

} // namespace
} // namespace pelumbra::cli
