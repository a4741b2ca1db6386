/*
 * Checks parseHeaderOption, which turns one "Name: value" text into a name/value pair or a
 * non-empty refusal message. It also checks parseHeaderLines, which reads several lines into
 * fields or names the line at fault. Names with spaces, delimiters or non-ASCII letters are
 * refused, as are leading whitespace, control characters and line breaks. Range, If-Range and Host
 * are refused whatever their case.
 */
#include "engine/headeroption.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace pelumbra;

namespace {

// A null name marks text that must be refused; those rows leave value at its empty default.
struct Case
{
    const char *text;
    const char *name; // nullptr: refused
    const char *value = "";
};

// The value is trimmed on both sides and split at the first colon only, so "a:b" survives.
// "if-range" is refused, which shows the refused names compare without regard to case.
const Case kCases[] = {
    {"Authorization: Bearer abc", "Authorization", "Bearer abc"},
    {"X-Token:abc", "X-Token", "abc"},
    {"Referer:  https://example.org/page  ", "Referer", "https://example.org/page"},
    {"X-Empty:", "X-Empty", ""},
    {"X-Colon: a:b", "X-Colon", "a:b"},
    {"X-Utf8: café", "X-Utf8", "café"},
    {"no colon", nullptr},
    {": value", nullptr},
    {"Bad Name: v", nullptr},
    {"Na(me: v", nullptr},
    {"Ünicode: v", nullptr},
    {" X-Lead: v", nullptr},
    {"X-Split: a\r\nX-Evil: 1", nullptr},
    {"X-Nul: a\x01", nullptr},
    {"Range: bytes=0-", nullptr},
    {"if-range: \"e\"", nullptr},
    {"Host: other.example", nullptr},
};

TEST(HeaderOption, AcceptsHeadersThatCannotBreakARequest)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseHeaderOption(QString::fromUtf8(c.text));
        if (!c.name) {
            ASSERT_TRUE(std::holds_alternative<QString>(parsed));
            EXPECT_FALSE(std::get<QString>(parsed).isEmpty());
            continue;
        }
        // The extra parentheses stop the comma in the template argument from splitting the macro
        // arguments; a failure prints the refusal text.
        ASSERT_TRUE((std::holds_alternative<QPair<QByteArray, QByteArray>>(parsed))) << std::get<QString>(parsed).toStdString();
        const auto field = std::get<QPair<QByteArray, QByteArray>>(parsed);
        EXPECT_EQ(field.first, QByteArray(c.name));
        EXPECT_EQ(field.second, QByteArray(c.value));
    }
}

TEST(HeaderOption, LinesOfFieldsOrTheLineAtFault)
{
    using Fields = QList<QPair<QString, QString>>;
    // A CRLF ending is accepted and blank or whitespace-only lines are skipped, leaving two
    // fields.
    const auto read = parseHeaderLines(QStringLiteral("X-A: 1\r\n\n  \nAuthorization: Bearer t\n"));
    ASSERT_TRUE(std::holds_alternative<Fields>(read));
    const Fields expected{{QStringLiteral("X-A"), QStringLiteral("1")}, {QStringLiteral("Authorization"), QStringLiteral("Bearer t")}};
    EXPECT_EQ(std::get<Fields>(read), expected);
    const auto refused = parseHeaderLines(QStringLiteral("X-A: 1\nX-B: a\x01b"));
    ASSERT_TRUE(std::holds_alternative<QString>(refused));
    EXPECT_TRUE(std::get<QString>(refused).startsWith(QStringLiteral("Header line 2: "))) << std::get<QString>(refused).toStdString();
    // Empty input is not refused; it yields a field list.
    EXPECT_TRUE(std::holds_alternative<Fields>(parseHeaderLines(QString())));
}

} // namespace
