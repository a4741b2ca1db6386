/*
 * Checks TransferStatus in both directions between enum and raw string, that parsing accepts only
 * the six exact strings, and that labels are read in the current interface language each time they
 * are asked for. It also checks ByteSpan equality and hashing, where an absent end differs from an
 * end of zero.
 */
#include "model/bytespan.h"
#include "model/transferstatus.h"
#include "support/interfacelanguage.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

struct StatusCase
{
    TransferStatus status;
    const char *raw;
    const char *english;
    const char *chinese;
};

// Failed shows as "Needs retry", not "Failed".
const StatusCase kStatuses[] = {
    {TransferStatus::Queued, "queued", "Queued", "排队中"},
    {TransferStatus::Checking, "checking", "Checking server", "检查服务器"},
    {TransferStatus::Downloading, "downloading", "Downloading", "正在下载"},
    {TransferStatus::Paused, "paused", "Paused", "已暂停"},
    {TransferStatus::Completed, "completed", "Completed", "已完成"},
    {TransferStatus::Failed, "failed", "Needs retry", "需要重试"},
};

TEST(TransferStatus, RawValuesRoundTrip)
{
    for (const StatusCase &c : kStatuses) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawValue(c.status), QString::fromLatin1(c.raw));
        EXPECT_EQ(transferStatusFromRaw(QString::fromLatin1(c.raw)), c.status);
    }
}

TEST(TransferStatus, OnlyTheSixExactRawValuesAreStatuses)
{
    // Wrong case, a leading or trailing blank, an empty string and near-miss words all give
    // nullopt.
    for (const char *raw : {"Queued", "PAUSED", " failed", "failed ", "", "error", "complete"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(transferStatusFromRaw(QString::fromLatin1(raw)), std::nullopt);
    }
}

TEST(TransferStatus, LabelFollowsTheInterfaceLanguageOnEveryRead)
{
    for (const StatusCase &c : kStatuses) {
        SCOPED_TRACE(c.raw);
        {
            test::InterfaceLanguage english("en");
            // Read inside each guard, so a label cached from an earlier language would fail the
            // second block.
            EXPECT_EQ(label(c.status), QString::fromUtf8(c.english));
        }
        {
            test::InterfaceLanguage chinese("zh-Hans");
            EXPECT_EQ(label(c.status), QString::fromUtf8(c.chinese));
        }
    }
}

TEST(ByteSpan, AnAbsentEndEqualsOnlyAnAbsentEnd)
{
    // The third field is the optional end: nullopt and 0 must differ both in equality and in hash.
    const ByteSpan open{3, 100, std::nullopt};
    const ByteSpan endZero{3, 100, 0};
    const ByteSpan closed{3, 100, 199};
    EXPECT_EQ(open, (ByteSpan{3, 100, std::nullopt}));
    EXPECT_NE(open, endZero);
    EXPECT_NE(open, closed);
    EXPECT_NE(closed, (ByteSpan{4, 100, 199}));
    EXPECT_NE(closed, (ByteSpan{3, 101, 199}));
    // Equal spans must hash equal.
    EXPECT_EQ(qHash(closed), qHash(ByteSpan{3, 100, 199}));
    EXPECT_NE(qHash(open), qHash(endZero));
}

} // namespace
} // namespace pelumbra
