/*
 * Checks the link converter against a table of inputs. Each input is paired with the text it
 * should produce and the status it should report, so one loop covers non-links, other schemes,
 * ed2k file links turned into eD2k magnets and back, and BitTorrent info-hashes rewritten as
 * lower-case hex. Each test fixes the interface language with a ScopedInterfaceLanguage, which
 * puts the stored setting back when it goes out of scope, so status messages are compared in a
 * known language. A round-trip test feeds each converted magnet straight back into convertLink.
 * Two further tests check that a message is composed in the language current at the call, and that
 * every status has a Chinese text that differs from its English one.
 */
#include "converter/linkconverter.h"
#include "scopedlanguage.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace pelumbra::converter {
namespace {

using Status = ConversionStatus;

// One eD2k hash in both letter cases, and one info-hash as hexadecimal and as base32.
#define ED2K_UPPER "0123456789ABCDEF0123456789ABCDEF"
// Lower-case form of ED2K_UPPER; every row that converts expects the eD2k hash written out in this
// form, whatever case it came in.
#define ED2K_LOWER "0123456789abcdef0123456789abcdef"
// The same info-hash as BTIH_HEX_UPPER; the NormalizedBtih rows expect the upper-case spelling to
// come back as exactly this text.
#define BTIH_HEX "c12fe1c06bba254a9dc9f519b335aa7c1367a88a"
#define BTIH_HEX_UPPER "C12FE1C06BBA254A9DC9F519B335AA7C1367A88A"
// BTIH2_HEX and BTIH2_BASE32 spell one info-hash two ways; the base32 rows expect conversion to
// give exactly this hex string.
#define BTIH2_HEX "0102030405060708090a0b0c0d0e0f1011121314"
#define BTIH2_BASE32 "AEBAGBAFAYDQQCIKBMGA2DQPCAIREEYU"

// One table row: question names the row in failure traces through SCOPED_TRACE, and an empty
// output marks a row that must fail, since the test compares succeeded() with whether output is
// non-empty.
struct Case
{
    const char *question;
    const char *input;
    // Expected converted text, left empty for every status that is not a conversion or a
    // normalization.
    const char *output;
    Status status;
};

// Grouped by status, the rows pin down boundaries: a size of 9223372036854775807 converts while
// one more is refused, and 32 or 33 base32 characters pass while 31 and 34 fail.
const Case kCases[] = {
    // Not a link at all.
    {"empty input", "", "", Status::NotALink},
    {"blanks and line breaks only", " \t\r\n  \n", "", Status::NotALink},
    {"plain words", "not a link", "", Status::NotALink},
    {"no scheme", "example.com/file.iso", "", Status::NotALink},
    {"a scheme must begin with a letter", "1magnet:?xt=urn:btih:" BTIH_HEX, "", Status::NotALink},
    {"a blank inside a magnet", "magnet:?xt=urn:btih:" BTIH_HEX "&dn=a b", "", Status::NotALink},
    {"a blank inside an http link", "http://example.com/a b", "", Status::NotALink},
    {"a stray percent sign", "magnet:?xt=urn:btih:" BTIH_HEX "&dn=100%", "", Status::NotALink},
    {"a percent sign without hex digits", "magnet:?xt=urn:btih:" BTIH_HEX "&dn=%zz", "", Status::NotALink},
    {"non-ASCII text unescaped", "magnet:?xt=urn:btih:" BTIH_HEX "&dn=电影", "", Status::NotALink},
    {"a second #", "magnet:?xt=urn:btih:" BTIH_HEX "#a#b", "", Status::NotALink},
    {"a | in a magnet", "magnet:?xt=urn:btih:" BTIH_HEX "&dn=a|b", "", Status::NotALink},

    // Other schemes.
    {"an http link", "http://example.com/file.iso", "", Status::UnsupportedScheme},
    {"an https link in capitals", "HTTPS://EXAMPLE.COM/", "", Status::UnsupportedScheme},
    {"a bt link", "bt://" BTIH_HEX, "", Status::UnsupportedScheme},

    // ed2k file link to eD2k magnet.
    {"upper-case ED2K, FILE and hash", "ED2K://|FILE|a.iso|100|" ED2K_UPPER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a.iso", Status::ConvertedToMagnet},
    {"blanks around the link are trimmed", "  \n ed2k://|file|a.iso|100|" ED2K_LOWER "|/ \n",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a.iso", Status::ConvertedToMagnet},
    {"size with a plus sign and a leading zero", "ed2k://|file|a.iso|+0100|" ED2K_LOWER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a.iso", Status::ConvertedToMagnet},
    {"largest size", "ed2k://|file|a.iso|9223372036854775807|" ED2K_LOWER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=9223372036854775807&dn=a.iso", Status::ConvertedToMagnet},
    {"six parts without the trailing slash", "ed2k://|file|a.iso|100|" ED2K_LOWER "|",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a.iso", Status::ConvertedToMagnet},
    {"extra fields after the hash are ignored", "ed2k://|file|a.iso|100|" ED2K_LOWER "|h=AICHHASH|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a.iso", Status::ConvertedToMagnet},
    {"%20 in the name is a blank, escaped again", "ed2k://|file|my%20file.iso|100|" ED2K_LOWER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=my%20file.iso", Status::ConvertedToMagnet},
    {"a blank in the name", "ed2k://|file|my file.iso|100|" ED2K_LOWER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=my%20file.iso", Status::ConvertedToMagnet},
    {"&, + and = in the name cannot break the query", "ed2k://|file|a&b+c=d#e.iso|100|" ED2K_LOWER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a%26b%2Bc%3Dd%23e.iso", Status::ConvertedToMagnet},
    {"a malformed escape keeps the name as written", "ed2k://|file|100%.iso|100|" ED2K_LOWER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=100%25.iso", Status::ConvertedToMagnet},
    {"a non-ASCII name as UTF-8 escapes", "ed2k://|file|电影.mkv|100|" ED2K_LOWER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=%E7%94%B5%E5%BD%B1.mkv", Status::ConvertedToMagnet},
    {"escaped bytes that are not UTF-8 are carried as they were", "ed2k://|file|caf%E9.txt|100|" ED2K_LOWER "|/",
     "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=caf%E9.txt", Status::ConvertedToMagnet},

    // ed2k links that are not complete file links.
    {"size 0", "ed2k://|file|a.iso|0|" ED2K_LOWER "|/", "", Status::UnsupportedEd2kVariant},
    {"size -5", "ed2k://|file|a.iso|-5|" ED2K_LOWER "|/", "", Status::UnsupportedEd2kVariant},
    {"size 12a", "ed2k://|file|a.iso|12a|" ED2K_LOWER "|/", "", Status::UnsupportedEd2kVariant},
    {"empty size", "ed2k://|file|a.iso||" ED2K_LOWER "|/", "", Status::UnsupportedEd2kVariant},
    {"size with a blank", "ed2k://|file|a.iso| 100|" ED2K_LOWER "|/", "", Status::UnsupportedEd2kVariant},
    {"size past 64 bits", "ed2k://|file|a.iso|9223372036854775808|" ED2K_LOWER "|/", "",
     Status::UnsupportedEd2kVariant},
    {"five parts: nothing after the hash", "ed2k://|file|a.iso|100|" ED2K_LOWER, "", Status::UnsupportedEd2kVariant},
    {"a server link", "ed2k://|server|192.0.2.1|4661|/", "", Status::UnsupportedEd2kVariant},
    {"a 31-digit hash", "ed2k://|file|a.iso|100|0123456789abcdef0123456789abcde|/", "", Status::UnsupportedEd2kVariant},
    {"a hash with a letter past f", "ed2k://|file|a.iso|100|g123456789abcdef0123456789abcdef|/", "",
     Status::UnsupportedEd2kVariant},
    {"text glued to the prefix", "ed2k://x|file|a.iso|100|" ED2K_LOWER "|/", "", Status::UnsupportedEd2kVariant},
    {"the prefix alone", "ed2k://", "", Status::UnsupportedEd2kVariant},

    // eD2k magnet to ed2k file link.
    {"a plain eD2k magnet", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a.iso",
     "ed2k://|file|a.iso|100|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},
    {"upper-case names, prefix and hash", "MAGNET:?XT=URN:ED2K:" ED2K_UPPER "&XL=100&DN=a.iso",
     "ed2k://|file|a.iso|100|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},
    {"the urn:ed2khash: prefix", "magnet:?xt=urn:ed2khash:" ED2K_UPPER "&xl=100&dn=a.iso",
     "ed2k://|file|a.iso|100|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},
    {"both a BTIH and an eD2k hash: the eD2k one wins",
     "magnet:?xt=urn:btih:" BTIH_HEX "&xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a.iso",
     "ed2k://|file|a.iso|100|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},
    {"the first eD2k hash, xl and dn are used",
     "magnet:?dn=first.iso&xt=urn:ed2k:" ED2K_LOWER "&xl=7&xt=urn:ed2k:ffffffffffffffffffffffffffffffff&xl=8&dn=second",
     "ed2k://|file|first.iso|7|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},
    {"+ in dn stays a plus sign", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a+b.iso",
     "ed2k://|file|a%2Bb.iso|100|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},
    {"escapes in dn are decoded and written again", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=a%20b%2Fc~d(1).iso",
     "ed2k://|file|a%20b%2Fc~d%281%29.iso|100|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},
    {"a UTF-8 name", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=%E7%94%B5%E5%BD%B1.mkv",
     "ed2k://|file|%E7%94%B5%E5%BD%B1.mkv|100|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},
    {"xl with a plus sign", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=%2B0100&dn=a.iso",
     "ed2k://|file|a.iso|100|" ED2K_LOWER "|/", Status::ConvertedToEd2kLink},

    // Incomplete eD2k magnets.
    {"dn missing", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100", "", Status::IncompleteEd2kMagnet},
    {"dn empty", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn=", "", Status::IncompleteEd2kMagnet},
    {"dn without a value", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=100&dn", "", Status::IncompleteEd2kMagnet},
    {"xl missing", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&dn=a.iso", "", Status::IncompleteEd2kMagnet},
    {"xl zero", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=0&dn=a.iso", "", Status::IncompleteEd2kMagnet},
    {"xl not a number", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=ten&dn=a.iso", "", Status::IncompleteEd2kMagnet},
    {"xl negative", "magnet:?xt=urn:ed2k:" ED2K_LOWER "&xl=-5&dn=a.iso", "", Status::IncompleteEd2kMagnet},
    {"a 31-digit hash", "magnet:?xt=urn:ed2k:0123456789abcdef0123456789abcde&xl=100&dn=a.iso", "",
     Status::IncompleteEd2kMagnet},
    {"a 33-digit hash", "magnet:?xt=urn:ed2k:" ED2K_LOWER "0&xl=100&dn=a.iso", "", Status::IncompleteEd2kMagnet},

    // Magnets without a hash to convert.
    {"only urn:sha1:", "magnet:?xt=urn:sha1:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567&dn=a.iso", "",
     Status::NoConvertibleHash},
    {"no query", "magnet:", "", Status::NoConvertibleHash},
    {"an empty query", "magnet:?", "", Status::NoConvertibleHash},
    {"xt without a value", "magnet:?xt&dn=a", "", Status::NoConvertibleHash},
    {"btih under another name", "magnet:?as=urn:btih:" BTIH_HEX, "", Status::NoConvertibleHash},

    // BitTorrent hashes.
    {"upper-case hex is lower-cased", "magnet:?xt=urn:btih:" BTIH_HEX_UPPER "&dn=a.iso",
     "magnet:?xt=urn:btih:" BTIH_HEX "&dn=a.iso", Status::NormalizedBtih},
    {"a second, base32 hash is rewritten too",
     "magnet:?xt=urn:btih:" BTIH_HEX_UPPER "&xt=urn:btih:" BTIH2_BASE32,
     "magnet:?xt=urn:btih:" BTIH_HEX "&xt=urn:btih:" BTIH2_HEX, Status::NormalizedBtih},
    {"an invalid second hash fails the whole conversion",
     "magnet:?xt=urn:btih:" BTIH_HEX_UPPER "&xt=urn:btih:" BTIH2_BASE32 "1", "", Status::InvalidBtih},
    {"lower-case base32 with = fill", "magnet:?xt=urn:btih:aebagbafaydqqcikbmga2dqpcaireeyu====",
     "magnet:?xt=urn:btih:" BTIH2_HEX, Status::NormalizedBtih},
    {"33 base32 characters", "magnet:?xt=urn:btih:" BTIH2_BASE32 "A", "magnet:?xt=urn:btih:" BTIH2_HEX,
     Status::NormalizedBtih},
    {"31 base32 characters", "magnet:?xt=urn:btih:AEBAGBAFAYDQQCIKBMGA2DQPCAIREEY", "", Status::InvalidBtih},
    {"34 base32 characters", "magnet:?xt=urn:btih:" BTIH2_BASE32 "AA", "", Status::InvalidBtih},
    {"40 characters that are not hex", "magnet:?xt=urn:btih:g12fe1c06bba254a9dc9f519b335aa7c1367a88a", "",
     Status::InvalidBtih},
    {"an empty hash", "magnet:?xt=urn:btih:", "", Status::InvalidBtih},
    {"the prefix in capitals is written lower-case, the name kept", "magnet:?XT=URN:BTIH:" BTIH_HEX,
     "magnet:?XT=urn:btih:" BTIH_HEX, Status::NormalizedBtih},
    {"escaped tracker addresses are written back plain",
     "magnet:?xt=urn:btih:" BTIH_HEX "&tr=udp%3A%2F%2Ftracker.example%3A6969%2Fannounce",
     "magnet:?xt=urn:btih:" BTIH_HEX "&tr=udp://tracker.example:6969/announce", Status::NormalizedBtih},
    {"order, duplicates, items without a value and the fragment are kept",
     "magnet:?dn=a&xt=urn:btih:" BTIH_HEX_UPPER "&x.pe&dn=a&&ws=#part",
     "magnet:?dn=a&xt=urn:btih:" BTIH_HEX "&x.pe&dn=a&&ws=#part", Status::NormalizedBtih},
    {"+, = and & inside values stay inside them",
     "magnet:?xt=urn:btih:" BTIH_HEX "&dn=a+b%3Dc%26d&tr=http://t.example/a?k=v",
     "magnet:?xt=urn:btih:" BTIH_HEX "&dn=a%2Bb%3Dc%26d&tr=http://t.example/a?k%3Dv", Status::NormalizedBtih},
    {"escaped non-ASCII text stays escaped", "magnet:?xt=urn:btih:" BTIH_HEX "&dn=%E7%94%B5%20%E5%BD%B1",
     "magnet:?xt=urn:btih:" BTIH_HEX "&dn=%E7%94%B5%20%E5%BD%B1", Status::NormalizedBtih},
    {"brackets of an address in a tracker are escaped",
     "magnet:?xt=urn:btih:" BTIH_HEX "&tr=udp://[::1]:6969",
     "magnet:?xt=urn:btih:" BTIH_HEX "&tr=udp://%5B::1%5D:6969", Status::NormalizedBtih},
};

// Holds the interface language at "en" for each test in the fixture, so statusMessage gives
// English texts and the earlier stored setting returns after each test.
class LinkConverterTest : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it; its destructor restores the earlier
    // value, or removes the key if there was none.
    test::ScopedInterfaceLanguage m_language{QStringLiteral("en")};
};

// Runs every row through convertLink and checks four things: the output, the status, the message
// that status maps to, and that succeeded() is true exactly when a non-empty output is expected.
TEST_F(LinkConverterTest, ConvertsOrExplains)
{
    for (const Case &c : kCases) {
        // Every row shares one test, so the trace is what names the failing row in gtest's output.
        SCOPED_TRACE(c.question);
        // Inputs are decoded as UTF-8, so rows with Chinese names reach the converter as real
        // non-ASCII characters rather than as single Latin-1 bytes.
        const ConversionResult result = convertLink(QString::fromUtf8(c.input));
        EXPECT_EQ(result.output, QString::fromUtf8(c.output));
        EXPECT_EQ(result.status, c.status);
        // The result's message must equal what statusMessage gives for the expected status in the
        // current language, which ties each status to exactly one message.
        EXPECT_EQ(result.statusMessage, statusMessage(c.status));
        // QByteArrayView measures the C string without building a QString; an empty expected
        // output means the row must report failure.
        EXPECT_EQ(result.succeeded(), !QByteArrayView(c.output).isEmpty());
    }
}

// Checks that an ed2k file link converted to a magnet converts back to an ed2k link, with the hash
// lower-cased, the size normalized and the name escaped the way the converter writes it.
TEST_F(LinkConverterTest, Ed2kLinkSurvivesTheWayToAMagnetAndBack)
{
    struct RoundTrip
    {
        const char *question;
        const char *link;
        const char *back;
    };
    // The rows cover several changes on the way back. The size 4294967296 is one past the 32-bit
    // range. The third row loses its h= field and the "+0" of +0100, and its name comes back
    // percent-escaped. The last row keeps %E9, which is not UTF-8, as the same escape.
    const RoundTrip trips[] = {
        {"plain name, upper-case hash", "ed2k://|file|a.iso|100|" ED2K_UPPER "|/",
         "ed2k://|file|a.iso|100|" ED2K_LOWER "|/"},
        {"escaped blank and plus", "ed2k://|file|my%20file%2B1.iso|4294967296|" ED2K_LOWER "|/",
         "ed2k://|file|my%20file%2B1.iso|4294967296|" ED2K_LOWER "|/"},
        {"unescaped name comes back escaped", "ed2k://|file|电影 (2020).mkv|+0100|" ED2K_LOWER "|h=AICH|/",
         "ed2k://|file|%E7%94%B5%E5%BD%B1%20%282020%29.mkv|100|" ED2K_LOWER "|/"},
        {"bytes that are not UTF-8", "ed2k://|file|caf%E9.txt|100|" ED2K_LOWER "|/",
         "ed2k://|file|caf%E9.txt|100|" ED2K_LOWER "|/"},
    };
    for (const RoundTrip &trip : trips) {
        SCOPED_TRACE(trip.question);
        const ConversionResult magnet = convertLink(QString::fromUtf8(trip.link));
        // ASSERT stops the test here, because converting the empty output of a failed first step
        // would only report NotALink.
        ASSERT_EQ(magnet.status, Status::ConvertedToMagnet);
        // The magnet text goes back in exactly as written, so the converter's parser must accept
        // the escaping the converter itself produces.
        const ConversionResult back = convertLink(magnet.output);
        EXPECT_EQ(back.status, Status::ConvertedToEd2kLink);
        EXPECT_EQ(back.output, QString::fromUtf8(trip.back));
    }
}

// Needs no fixture: it sets the language itself, to zh-Hans and later to en, and expects Chinese
// messages for one success and one failure.
TEST(LinkConverterLanguage, MessagesFollowTheInterfaceLanguage)
{
    test::ScopedInterfaceLanguage chinese(QStringLiteral("zh-Hans"));
    // Upper-case hex in, lower-case hex out: the same normalization the English table checks, now
    // under another language.
    const ConversionResult done = convertLink(QStringLiteral("magnet:?xt=urn:btih:" BTIH_HEX_UPPER));
    EXPECT_EQ(done.output, QStringLiteral("magnet:?xt=urn:btih:" BTIH_HEX));
    EXPECT_EQ(done.statusMessage, QStringLiteral("已规范化 BTIH 为十六进制磁力链接。"));

    // A server link is an ed2k link but not a file link, so it fails with UnsupportedEd2kVariant
    // and an empty output.
    const ConversionResult failed = convertLink(QStringLiteral("ed2k://|server|192.0.2.1|4661|/"));
    EXPECT_TRUE(failed.output.isEmpty());
    EXPECT_EQ(failed.statusMessage, QStringLiteral("暂不支持此 ed2k 类型；请提供完整的文件链接。"));

    // A message keeps the language it was composed in.
    test::ScopedInterfaceLanguage english(QStringLiteral("en"));
    // Switching to English afterwards leaves a message already stored in a result unchanged,
    // because the result holds the text itself rather than looking it up again.
    EXPECT_EQ(failed.statusMessage, QStringLiteral("暂不支持此 ed2k 类型；请提供完整的文件链接。"));
    // A conversion made after the switch reports in English, here the NotALink message for an
    // empty string.
    EXPECT_EQ(convertLink(QString()).statusMessage, QStringLiteral("This does not look like a valid link."));
}

// Collects the English message of every status, then checks that each Chinese message is non-empty
// and differs from its English one. A status whose translation falls back to English therefore
// fails.
TEST(LinkConverterLanguage, EveryMessageHasAChineseForm)
{
    // Only the nine statuses listed here are checked, in this order; the index loop below relies
    // on that order.
    const Status all[] = {Status::ConvertedToMagnet, Status::ConvertedToEd2kLink, Status::NormalizedBtih,
                          Status::NotALink, Status::UnsupportedScheme, Status::UnsupportedEd2kVariant,
                          Status::IncompleteEd2kMagnet, Status::NoConvertibleHash, Status::InvalidBtih};
    QStringList english;
    {
        // The inner block ends the English scope before the Chinese one begins, so the two
        // settings never overlap and the earlier stored value is restored in turn.
        test::ScopedInterfaceLanguage language(QStringLiteral("en"));
        for (Status status : all)
            english.append(statusMessage(status));
    }
    test::ScopedInterfaceLanguage language(QStringLiteral("zh-Hans"));
    // Index i pairs each English message with the same status in all, since both lists were filled
    // in one order.
    for (qsizetype i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(english.at(i).toStdString());
        const QString chinese = statusMessage(all[i]);
        EXPECT_NE(chinese, english.at(i));
        EXPECT_FALSE(chinese.isEmpty());
    }
}

} // namespace
} // namespace pelumbra::converter
