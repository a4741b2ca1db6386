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
    item.site = {QStringLiteral("https://example.org/"), QStringLiteral("Browser/1"), QStringLiteral("k=v")};
    const QByteArray written = *ListCodec::encode({item});
    const auto read = ListCodec::decode(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first().site.referrer, item.site.referrer);
    EXPECT_EQ(read->first().site.userAgent, item.site.userAgent);
    EXPECT_EQ(read->first().site.cookies, item.site.cookies);

    // A record without the keys (written before they existed) reads with an empty site.
    item.site = {};
    const QByteArray old = *ListCodec::encode({item});
    EXPECT_FALSE(old.contains("cookies"));
    ASSERT_TRUE(ListCodec::decode(old));
    EXPECT_TRUE(ListCodec::decode(old)->first().site.cookies.isEmpty());
}

TEST(SiteRequest, HeaderFieldsOnlyForPresentValuesOnOneLine)
{
    const platform::HttpHeaders headers = siteHeaders({QStringLiteral("https://example.org/page"), QString(), QStringLiteral("a=1\r\nX-Injected: 1")});
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.first().first, QByteArray("Referer"));
    EXPECT_TRUE(isHeaderValue(QStringLiteral("a=1;\tb=2")));
    EXPECT_FALSE(isHeaderValue(QStringLiteral("a\nb")));
}

} // namespace
} // namespace pelumbra
