#include "manager/lenientlink.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

TEST(LenientLink, CharactersThatMayNotStandInAUrlNeverFailTheParse)
{
    struct Case
    {
        const char *question;
        QString text;
        QString scheme;
        QString absolute; // what is stored and handed to clients
    };
    const Case kCases[] = {
        {"an ed2k link keeps its bars", QStringLiteral("ed2k://|file|a.iso|1|0123456789ABCDEF0123456789ABCDEF|/"),
         QStringLiteral("ed2k"), QStringLiteral("ed2k://|file|a.iso|1|0123456789ABCDEF0123456789ABCDEF|/")},
        {"a blank in an ed2k link is encoded", QStringLiteral("ed2k://|file|a b.iso|1|00|/"), QStringLiteral("ed2k"),
         QStringLiteral("ed2k://|file|a%20b.iso|1|00|/")},
        {"non-ASCII in an ed2k link is encoded as UTF-8", QStringLiteral("ed2k://|file|ä.iso|1|00|/"),
         QStringLiteral("ed2k"), QStringLiteral("ed2k://|file|%C3%A4.iso|1|00|/")},
        {"a scheme in capitals", QStringLiteral("ED2K://|server|192.0.2.1|4661|/"), QStringLiteral("ed2k"),
         QStringLiteral("ED2K://|server|192.0.2.1|4661|/")},
        {"a blank in an https path", QStringLiteral("https://127.0.0.1/a b.zip"), QStringLiteral("https"),
         QStringLiteral("https://127.0.0.1/a%20b.zip")},
        {"a magnet is kept as written", QStringLiteral("magnet:?xt=urn:btih:00&dn=a%20b"), QStringLiteral("magnet"),
         QStringLiteral("magnet:?xt=urn:btih:00&dn=a%20b")},
        {"a relative reference has no scheme", QStringLiteral("127.0.0.1/a.zip"), QString(),
         QStringLiteral("127.0.0.1/a.zip")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        const std::optional<LenientLink> link = parseLenientLink(c.text);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->url.scheme(), c.scheme);
        EXPECT_EQ(link->text, c.absolute);
    }
    EXPECT_FALSE(parseLenientLink(QString()));
}

} // namespace
} // namespace pelumbra
