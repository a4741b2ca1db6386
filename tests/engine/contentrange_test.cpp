/*
 * Checks RangeProbe's three Content-Range readers against one table of header values, then checks
 * header lookup by name. Each reader parses its own part, so one bad part leaves the others
 * readable. SCOPED_TRACE tags any failure with the row's question.
 */
#include "engine/rangeprobe.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using pelumbra::RangeProbe;

namespace {

constexpr std::optional<qint64> none = std::nullopt;

// One header value and what each reader must return for it; a nullopt value is a missing header,
// while QString() is a header that is present but blank.
struct Case
{
    const char *question;
    std::optional<QString> value;
    std::optional<qint64> start;
    std::optional<qint64> end;
    std::optional<qint64> total;
};

// The start runs to the first dash, the end to the first slash and the total from the last slash,
// so "bytes 1-2-3/4" gives 1, none, 4. A sign counts as part of a number; a lone sign, a space or
// a letter does not. One past the largest qint64 gives none.
const Case kCases[] = {
    {"the first byte of a known file", QStringLiteral("bytes 0-0/1234"), 0, 0, 1234},
    {"a span in the middle", QStringLiteral("bytes 300000-999999/1000000"), 300000, 999999, 1000000},
    {"total not given", QStringLiteral("bytes 0-0/*"), 0, 0, none},
    {"unsatisfied range", QStringLiteral("bytes */0"), none, none, 0},
    {"absent header", std::nullopt, none, none, none},
    {"empty value", QString(), none, none, none},
    {"explicit plus signs", QStringLiteral("bytes +5-+9/+10"), 5, 9, 10},
    {"a minus sign is a sign", QStringLiteral("bytes 0-0/-10"), 0, 0, -10},
    {"a lone sign is no number", QStringLiteral("bytes +-9/+"), none, 9, none},
    {"spaces are not digits", QStringLiteral("bytes 0- 0/12 "), 0, none, none},
    {"no space before the start", QStringLiteral("bytes=0-0/12"), none, 0, 12},
    {"no slash", QStringLiteral("bytes 0-0"), 0, none, none},
    {"no dash", QStringLiteral("bytes 00/12"), none, none, 12},
    {"empty start and end", QStringLiteral("bytes -/12"), none, none, 12},
    {"letters", QStringLiteral("bytes 0x1-1e3/abc"), none, none, none},
    {"largest 64-bit total", QStringLiteral("bytes 0-0/9223372036854775807"), 0, 0, 9223372036854775807LL},
    {"beyond 64 bits", QStringLiteral("bytes 0-0/9223372036854775808"), 0, 0, none},
    {"the last slash gives the total", QStringLiteral("bytes 0-0/7/8"), 0, 0, 8},
    {"the start ends at the first dash", QStringLiteral("bytes 1-2-3/4"), 1, none, 4},
};

TEST(ContentRangeParsers, FollowTheDelimiterAndNumberRules)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(RangeProbe::rangeStart(c.value), c.start);
        EXPECT_EQ(RangeProbe::rangeEnd(c.value), c.end);
        EXPECT_EQ(RangeProbe::totalFromContentRange(c.value), c.total);
    }
}

// Of two fields differing only in case, the earlier wins ("bytes 0-0/5", not "bytes 1-1/6"); a
// name not present gives nullopt, not an empty string.
TEST(ContentRangeParsers, HeaderLookupIgnoresLetterCaseAndTakesTheFirstField)
{
    pelumbra::platform::HttpResponse response;
    response.headers = {{"content-RANGE", "bytes 0-0/5"}, {"Content-Range", "bytes 1-1/6"}, {"ETag", "\"a\""}};
    EXPECT_EQ(RangeProbe::header(QStringLiteral("Content-Range"), response), QStringLiteral("bytes 0-0/5"));
    EXPECT_EQ(RangeProbe::header(QStringLiteral("etag"), response), QStringLiteral("\"a\""));
    EXPECT_EQ(RangeProbe::header(QStringLiteral("Last-Modified"), response), std::nullopt);
}

} // namespace
