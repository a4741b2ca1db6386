#include "cli/terminalformat.h"
#include "support/printers.h"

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
