#include "engine/headeroption.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace pelumbra;

namespace {

struct Case
{
    const char *text;
    const char *name; // nullptr: refused
    const char *value = "";
};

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
        ASSERT_TRUE((std::holds_alternative<QPair<QByteArray, QByteArray>>(parsed))) << std::get<QString>(parsed).toStdString();
        const auto field = std::get<QPair<QByteArray, QByteArray>>(parsed);
        EXPECT_EQ(field.first, QByteArray(c.name));
        EXPECT_EQ(field.second, QByteArray(c.value));
    }
}

} // namespace
