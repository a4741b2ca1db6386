/*
 * Pins the text forms of sizes, rates, typed limits, remaining time and progress. Byte counts and
 * speeds use decimal units, limits use binary units, and every language writes the decimal
 * separator as a point. Each table pairs an input with the exact expected string, including
 * negative, NaN, zero and qint64-maximum inputs. Limits must also read back unchanged through the
 * row's text field.
 */
#include "manager/downloadmanager.h" // RowInputState holds a QPointer to it
#include "support/printers.h"
#include "ui/downloads/formatting.h"
#include "ui/downloads/rowinputstate.h"
#include "uitestsupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pelumbra::ui {
namespace {

TEST(FormatBytes, DecimalUnitsChosenBeforeRounding)
{
    // Units step by 1000 with one decimal above bytes: 1,536,000 / 1,000,000 = 1.536, written "1.5
    // MB". Past TB the number just grows: qint64's maximum, about 9.22e18, divided by 1e12 gives
    // "9223372.0 TB".
    const struct Case
    {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {999, "999 B"},
        {1000, "1.0 KB"},
        {1'536'000, "1.5 MB"},
        {999'950, "1000.0 KB"}, // the unit is picked before the one decimal is written
        {-5, "0 B"},
        {0, "0 B"},
        {1'000'000'000'000, "1.0 TB"},
        {2'500'000'000'000'000, "2500.0 TB"}, // no unit past TB
        {std::numeric_limits<qint64>::max(), "9223372.0 TB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(formatBytes(c.bytes), QString::fromLatin1(c.text));
    }
}

TEST(FormatRate, FixedFormatsWhateverTheValue)
{
    // Rates show no decimal below MB. 1500 B/s is 1.5 KB and rounds to "2 KB/s", while 999.6
    // rounds to 1000 but stays in bytes, because the unit is chosen from the unrounded value.
    const struct Case
    {
        double rate;
        const char *text;
    } cases[] = {
        {999.6, "1000 B/s"},
        {-5, "0 B/s"},
        {std::nan(""), "0 B/s"},
        {1'000'000, "1.0 MB/s"},
        {999'999, "1000 KB/s"},
        {1500, "2 KB/s"},
        {0, "0 B/s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(formatRate(c.rate), QString::fromLatin1(c.text));
    }
}

TEST(FormatLimit, BinaryUnitsAsTyped)
{
    constexpr qint64 KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB;
    // Steps are 1024, and the decimal is dropped only for whole multiples of the unit. 3 MiB / 2
    // is exact yet not whole, so it shows "1.5". The maximum is 2^63 − 1 bytes, just under 2^33
    // GiB, which shows as "8589934592.0".
    const struct Case
    {
        qint64 limit;
        const char *text;
    } cases[] = {
        {500 * KiB, "500 KiB/s"}, // "500K", not the "512 KB/s" of the decimal units
        {2 * MiB, "2 MiB/s"},
        {3 * MiB / 2, "1.5 MiB/s"},
        {GiB, "1 GiB/s"},
        {900, "900 B/s"},
        {1023, "1023 B/s"},
        {1024, "1 KiB/s"},
        {1025, "1.0 KiB/s"},        // not exact: the decimal stays, so a whole number means the exact limit
        {5 * MiB / 4, "1.3 MiB/s"}, // an exact half rounds up, not to even
        {314'573, "307.2 KiB/s"},   // "0.3M" as parsed
        {MiB - 1, "1.0 MiB/s"},     // rounds up into the next unit, not "1024.0 KiB/s"
        {MiB - 52, "1023.9 KiB/s"},
        {2048 * GiB, "2048 GiB/s"}, // no unit past GiB, as none is typed
        {std::numeric_limits<qint64>::max(), "8589934592.0 GiB/s"},
        {0, "0 B/s"},
        {-5, "0 B/s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(formatLimit(c.limit), QString::fromLatin1(c.text));
    }
}

TEST(FormatNumbers, PointAsDecimalSeparatorInChineseToo)
{
    test::LanguageScope chinese(QStringLiteral("zh-Hans"));
    EXPECT_EQ(formatBytes(1'536'000), QStringLiteral("1.5 MB"));
    EXPECT_EQ(formatRate(2'500'000), QStringLiteral("2.5 MB/s"));
    EXPECT_EQ(formatLimit(3 * 1024 * 1024 / 2), QStringLiteral("1.5 MiB/s"));
}

TEST(LimitField, TextReadsBackToTheSameLimit)
{
    // rateText uses the largest of K, M and G that divides the limit exactly, else plain bytes.
    // 1.5 MiB is a whole 1536 KiB but not a whole MiB, so it becomes "1536K", and 5 << 40 is 5120
    // GiB because no larger suffix exists.
    const struct Case
    {
        qint64 limit;
        const char *text;
    } cases[] = {
        {500 * 1024, "500K"},
        {2 * 1024 * 1024, "2M"},
        {3 * 1024 * 1024 / 2, "1536K"}, // typed as "1.5M"
        {qint64(1) << 30, "1G"},
        {qint64(5) << 40, "5120G"},
        {314'573, "314573"}, // "0.3M" as parsed: bytes, nothing lost
        {1, "1"},
        {0, ""}, // no limit: an empty field
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = RowInputState::rateText(c.limit);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        const auto back = RowInputState::rateFromField(text);
        // A field that does not parse gives the other alternative; the assert stops the case
        // before std::get could throw.
        ASSERT_TRUE(std::holds_alternative<qint64>(back));
        EXPECT_EQ(std::get<qint64>(back), c.limit);
    }
}

DownloadItem downloading(std::optional<qint64> total, qint64 received, double speed)
{
    DownloadItem item = test::record(TransferStatus::Downloading);
    item.totalBytes = total;
    item.receivedBytes = received;
    item.speedBytesPerSecond = speed;
    return item;
}

TEST(RemainingTime, BothLanguages)
{
    // Seconds left are (total − received) / speed, truncated: 1199 / 10 = 119.9 → 119, shown as 1
    // min 59 sec. Once hours appear, seconds are dropped: 3725 s shows as 1 h 2 min.
    const struct Case
    {
        const char *name;
        DownloadItem item;
        const char *english;
        const char *chinese;
    } cases[] = {
        {"speed 0", downloading(1000, 10, 0), "ETA: --", "预计剩余：--"},
        {"no size", downloading(std::nullopt, 10, 500), "Receiving", "正在接收"},
        {"seconds", downloading(1000, 0, 100), "ETA: 10 sec", "预计剩余：10秒"},
        {"125 s", downloading(1250, 0, 10), "ETA: 2 min 5 sec", "预计剩余：2分5秒"},
        {"3725 s", downloading(3725, 0, 1), "ETA: 1 h 2 min", "预计剩余：1小时2分"},
        {"received past the size", downloading(100, 500, 10), "ETA: 0 sec", "预计剩余：0秒"},
        {"truncated, not rounded", downloading(1199, 0, 10), "ETA: 1 min 59 sec", "预计剩余：1分59秒"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            test::LanguageScope english(QStringLiteral("en"));
            EXPECT_EQ(remainingTimeText(c.item), QString::fromUtf8(c.english));
        }
        test::LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(remainingTimeText(c.item), QString::fromUtf8(c.chinese));
    }
}

TEST(RemainingTime, AWaitForANewAttemptTakesTheEtasPlace)
{
    test::LanguageScope english(QStringLiteral("en"));
    DownloadItem item = downloading(1000, 10, 0);
    // The wait ends 30 seconds from now, so only the text around the seconds left is checked.
    item.retry = RetryNote{2, 7, QDateTime::currentDateTime().addSecs(30), QStringLiteral("the connection was reset"), false};
    const QString text = remainingTimeText(item);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Retrying (2 of 7) in "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" s: the connection was reset"))) << text.toStdString();
}

TEST(RemainingTime, HugeValueStaysInTheEtaForm)
{
    test::LanguageScope english(QStringLiteral("en"));
    // Dividing qint64's maximum by these speeds goes far past any integer. remainingSeconds
    // saturates at that maximum, and the text still keeps the ETA form.
    for (double speed : {1e-300, std::numeric_limits<double>::denorm_min(), 1e-12}) {
        SCOPED_TRACE(speed);
        const QString text = remainingTimeText(downloading(std::numeric_limits<qint64>::max(), 0, speed));
        EXPECT_TRUE(text.startsWith(QStringLiteral("ETA: "))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(" min"))) << text.toStdString();
    }
    EXPECT_EQ(remainingSeconds(std::numeric_limits<qint64>::max(), 1e-300), std::numeric_limits<qint64>::max());
}

// The fraction is received over total, capped at 1, and 0 for an unknown or zero size. percentText
// shows three decimals, or nothing when the size is unknown. byteText always shows the real
// received count, even for a completed item read as full.
TEST(Progress, FractionBytesAndPercent)
{
    DownloadItem completed = test::record(TransferStatus::Completed);
    completed.totalBytes = 2'000'000;
    completed.receivedBytes = 0; // completed reads as full whatever the count
    DownloadItem unknown = downloading(std::nullopt, 1'500, 0);
    DownloadItem over = downloading(1000, 4000, 0);
    DownloadItem zero = downloading(0, 0, 0);
    DownloadItem third = downloading(3'000'000, 1'000'000, 0);

    const struct Case
    {
        const char *name;
        DownloadItem item;
        double progress;
        const char *bytes;
        const char *percent;
    } cases[] = {
        {"completed", completed, 1.0, "0 B / 2.0 MB", "100.000%"},
        {"size unknown", unknown, 0.0, "1.5 KB", ""},
        {"capped at one", over, 1.0, "4.0 KB / 1.0 KB", "100.000%"},
        {"zero size", zero, 0.0, "0 B / 0 B", "0.000%"},
        {"a third", third, 1.0 / 3, "1.0 MB / 3.0 MB", "33.333%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(progressFraction(c.item), c.progress);
        EXPECT_EQ(byteText(c.item), QString::fromLatin1(c.bytes));
        EXPECT_EQ(percentText(c.item), QString::fromLatin1(c.percent));
    }
}

} // namespace
} // namespace pelumbra::ui
