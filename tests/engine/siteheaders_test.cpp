/*
 * Tests the site fields a transfer carries: the referrer, user agent, cookies and extra header
 * fields. They check how the list codec stores those fields, how siteHeaders turns them into
 * request header fields, how siteForMovedLink drops credentials when a link changes host, and how
 * SiteRequest::over merges fields given again with the transfer's own. Each test builds
 * SiteRequest values in field order (referrer, user agent, cookies, headers) and compares whole
 * values or single fields.
 */
#include "engine/headeroption.h"
#include "engine/siteheaders.h"
#include "model/listcodec.h"

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

TEST(SiteRequest, KeptInTheListAndOldListsStillRead)
{
    DownloadItem item;
    item.id = QUuid::createUuid();
    item.sourceURL = QStringLiteral("https://example.org/a.iso");
    item.fileName = QStringLiteral("a.iso");
    // The header with an empty value checks that an empty QString survives encoding and decoding,
    // not just non-empty text.
    item.site = {QStringLiteral("https://example.org/"), QStringLiteral("Browser/1"), QStringLiteral("k=v"), {{QStringLiteral("X-Token"), QStringLiteral("abc")}, {QStringLiteral("X-Empty"), QString()}}};
    const QByteArray written = *ListCodec::encode({item});
    const auto read = ListCodec::decode(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first().site, item.site);
    // A "headers" key that is not a list of name and value makes the record unreadable, as any
    // field of the wrong type does.
    QByteArray broken = written;
    // The replacement text must match the encoder's exact output, so this line depends on the key
    // order and spacing ListCodec writes.
    broken.replace(R"("headers":[{"name":"X-Token","value":"abc"})", R"("headers":[{"name":"X-Token","value":7})");
    // Proves the replacement happened; without it a change in the encoded form would let the
    // decode check pass for the wrong reason.
    ASSERT_NE(broken, written);
    EXPECT_FALSE(ListCodec::decode(broken));

    // A record without the keys (written before they existed) reads with an empty site.
    item.site = {};
    const QByteArray old = *ListCodec::encode({item});
    EXPECT_FALSE(old.contains("cookies"));
    ASSERT_TRUE(ListCodec::decode(old));
    EXPECT_TRUE(ListCodec::decode(old)->first().site.cookies.isEmpty());
}

TEST(SiteRequest, HeaderFieldsOnlyForPresentValuesOnOneLine)
{
    // The user agent is empty and the cookie holds a line break, so only the referrer may come out
    // as a header field.
    const platform::HttpHeaders headers = siteHeaders({QStringLiteral("https://example.org/page"), QString(), QStringLiteral("a=1\r\nX-Injected: 1")});
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.first().first, QByteArray("Referer"));
    // A tab inside a value is allowed, while a line feed is refused.
    EXPECT_TRUE(isHeaderValue(QStringLiteral("a=1;\tb=2")));
    EXPECT_FALSE(isHeaderValue(QStringLiteral("a\nb")));
}

TEST(SiteRequest, FurtherFieldsReplaceTheSitesOrAddCookies)
{
    // Covers each rule at once: a user-agent field in any case replaces the site's agent, a Cookie
    // field is joined to the site's cookies with "; ", a value with a line break, a name with a
    // space and a Range field are all dropped, and an empty value is kept.
    SiteRequest site{QStringLiteral("https://example.org/page"), QStringLiteral("Browser/1"), QStringLiteral("a=1"), {{QStringLiteral("user-agent"), QStringLiteral("Mine/2")}, {QStringLiteral("Cookie"), QStringLiteral("b=2")}, {QStringLiteral("X-Token"), QStringLiteral("t")}, {QStringLiteral("X-Bad"), QStringLiteral("a\r\nX-Evil: 1")}, {QStringLiteral("Bad Name"), QStringLiteral("v")}, {QStringLiteral("Range"), QStringLiteral("bytes=0-")}, {QStringLiteral("X-Empty"), QString()}}};
    const platform::HttpHeaders expected{{"Referer", "https://example.org/page"},
                                         {"User-Agent", "Mine/2"},
                                         {"Cookie", "a=1; b=2"},
                                         {"X-Token", "t"},
                                         {"X-Empty", ""}};
    EXPECT_EQ(siteHeaders(site), expected);
}

TEST(SiteRequest, CookiesAndCredentialsStayWithTheirHostWhenTheLinkMoves)
{
    const SiteRequest site{QStringLiteral("r"), QStringLiteral("u"), QStringLiteral("c=1"), {{QStringLiteral("X-A"), QStringLiteral("1")}, {QStringLiteral("authorization"), QStringLiteral("Bearer t")}, {QStringLiteral("Cookie"), QStringLiteral("d=2")}}};
    const QUrl from(QStringLiteral("https://files.example.org/a?sig=1"));
    // Only the query and the case of the host differ, so the host counts as the same and the site
    // comes back unchanged.
    EXPECT_EQ(siteForMovedLink(site, from, QUrl(QStringLiteral("https://FILES.example.org/a?sig=2"))), site);
    // On another host the cookies and the Cookie and authorization fields (matched in any case)
    // go, while the referrer, the user agent and other fields stay.
    const SiteRequest moved = siteForMovedLink(site, from, QUrl(QStringLiteral("https://mirror.example.net/a")));
    EXPECT_EQ(moved.referrer, site.referrer);
    EXPECT_EQ(moved.userAgent, site.userAgent);
    EXPECT_TRUE(moved.cookies.isEmpty());
    EXPECT_EQ(moved.headers, (QList<QPair<QString, QString>>{{QStringLiteral("X-A"), QStringLiteral("1")}}));
}

TEST(SiteRequest, PartsGivenAgainReplaceTheTransfersOwn)
{
    const SiteRequest own{QStringLiteral("r"), QStringLiteral("u"), QStringLiteral("c=1"), {{QStringLiteral("X-A"), QStringLiteral("1")}}};
    // A SiteRequest with nothing set gives back the transfer's own fields, headers included.
    EXPECT_EQ(SiteRequest().over(own), own);
    // Empty referrer and cookies keep the transfer's own, while the new user agent replaces it and
    // the given header list replaces the old list as a whole.
    const SiteRequest given{QString(), QStringLiteral("u2"), QString(), {{QStringLiteral("X-B"), QStringLiteral("2")}}};
    const SiteRequest merged = given.over(own);
    EXPECT_EQ(merged.referrer, QStringLiteral("r"));
    EXPECT_EQ(merged.userAgent, QStringLiteral("u2"));
    EXPECT_EQ(merged.cookies, QStringLiteral("c=1"));
    EXPECT_EQ(merged.headers, given.headers);
}

} // namespace
} // namespace pelumbra
