/*
 * Tests the URL splitter and query codec. parseUrlComponents splits a link into the text before
 * the query, the query and the fragment, and withQuery puts a new query in the old one's place.
 * parseQueryItems and writeQuery turn a query into items and back. The last test writes items,
 * reads the text again and expects the same list, escapes included.
 */
#include "converter/urlcomponents.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace pelumbra::converter {
namespace {

TEST(UrlComponents, StrictParsing)
{
    struct Case
    {
        const char *text;
        bool parses;
    };
    // A scheme is a letter followed by letters, digits, '+', '-' or '.', ending at a ':' that
    // comes before any '/' or '?'. Blanks, '|', quotes, angle brackets, a backslash, '^', a
    // backtick, braces, non-ASCII text, a bad percent escape or a second '#' make the whole text
    // fail.
    const Case cases[] = {
        {"magnet:?xt=urn:btih:abc&dn=a%20b", true},
        {"https://user@example.com:8080/p/a;t,h/?q=[1]&r=!$'()*+,;:@/?#frag/?", true},
        {"a+b-c.d:", true},
        {"MAGNET:", true},
        {"", false},
        {"magnet", false},   // no scheme
        {":?xt=1", false},   // empty scheme
        {"1x:y", false},     // a scheme begins with a letter
        {"a_b:y", false},    // "_" may not stand in a scheme
        {"path/a:b", false}, // the first ":" comes after a "/": no scheme
        {"?a:b", false},
        {"magnet:?dn=a b", false},
        {"magnet:?dn=a\tb", false},
        {"magnet:?dn=a|b", false},
        {"magnet:?dn=\"a\"", false},
        {"magnet:?dn=<a>", false},
        {"magnet:?dn=a\\b", false},
        {"magnet:?dn=a^b", false},
        {"magnet:?dn=a`b", false},
        {"magnet:?dn={a}", false},
        {"magnet:?dn=é", false},
        {"magnet:?dn=%", false},
        {"magnet:?dn=%4", false},
        {"magnet:?dn=%4g", false},
        {"magnet:?a#b#c", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseUrlComponents(QString::fromUtf8(c.text)).has_value(), c.parses);
    }
}

TEST(UrlComponents, OnlyTheQueryIsReplaced)
{
    // Escapes outside the query, such as %41 in the path, pass through withQuery unchanged. The
    // fragment keeps its '#', and the first '#' ends the query even though a '?' follows it.
    const auto link = parseUrlComponents(QStringLiteral("Magnet://host/p%41th?a=%41#f?x=1"));
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->scheme, QStringLiteral("Magnet"));
    EXPECT_EQ(link->query, QStringLiteral("a=%41"));
    EXPECT_EQ(link->fragment, QStringLiteral("#f?x=1"));
    EXPECT_EQ(link->withQuery(QStringLiteral("b")), QStringLiteral("Magnet://host/p%41th?b#f?x=1"));

    // With no '?', the query is absent (nullopt, not empty) and beforeQuery stops where the
    // fragment begins.
    const auto noQuery = parseUrlComponents(QStringLiteral("magnet:#f"));
    ASSERT_TRUE(noQuery.has_value());
    EXPECT_FALSE(noQuery->query.has_value());
    EXPECT_EQ(noQuery->beforeQuery, QStringLiteral("magnet:"));
}

TEST(UrlComponents, QueryItemsAreReadAsWritten)
{
    using Items = QList<QueryItem>;
    struct Case
    {
        const char *query;
        Items items;
    };
    // Items keep '+' as written and decode percent escapes into raw bytes, even bytes that are not
    // UTF-8. A name without '=' has a nullopt value, unlike "a=", whose value is empty. Only the
    // first '=' splits, and a lone '&' gives two empty items.
    const Case cases[] = {
        {"", {}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a", {{"a", std::nullopt}}},
        {"a=", {{"a", ""}}},
        {"a=1=2", {{"a", "1=2"}}},
        {"a+b=c+d", {{"a+b", "c+d"}}},
        {"%61%3D=%26%2B%20", {{"a=", "&+ "}}},
        {"&", {{"", std::nullopt}, {"", std::nullopt}}},
        {"x=%E7%94%B5%FF", {{"x", QByteArray("\xE7\x94\xB5\xFF")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const auto items = parseQueryItems(QString::fromLatin1(c.query));
        ASSERT_TRUE(items.has_value());
        EXPECT_EQ(*items, c.items);
    }
    // One bad escape makes the whole query fail rather than being kept as text.
    EXPECT_FALSE(parseQueryItems(QStringLiteral("a=%zz")).has_value());
}

TEST(UrlComponents, WrittenQueryReadsBackTheSameItems)
{
    const QList<QueryItem> items{
        {"xt", "urn:btih:abc"},
        {"dn", QByteArray("a&b=c+d#e%f g/h?i:j@k~l\xE7\x94\xB5\xFF")},
        {"flag", std::nullopt},
        {"empty", ""},
        {"n&=+", "v"},
        {"", std::nullopt},
    };
    const QString query = writeQuery(items);
    // writeQuery escapes '&', '=', '+', '#', '%', blanks and non-ASCII bytes, but leaves '/', '?',
    // ':', '@' and '~' as written. A nameless item with no value is written as nothing, hence the
    // trailing '&'.
    EXPECT_EQ(query,
              QStringLiteral("xt=urn:btih:abc&dn=a%26b%3Dc%2Bd%23e%25f%20g/h?i:j@k~l%E7%94%B5%FF"
                             "&flag&empty=&n%26%3D%2B=v&"));
    // The written query must also pass the strict URL parse once it sits behind a magnet prefix.
    EXPECT_TRUE(parseUrlComponents(QStringLiteral("magnet:?") + query).has_value());
    EXPECT_EQ(parseQueryItems(query), items);
}

} // namespace
} // namespace pelumbra::converter
