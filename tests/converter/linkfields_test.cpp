/*
 * Tests three field parsers on their own: isED2KHash, base32ToHex and parseFileSize. Each is run
 * against a table whose rows mark where acceptance ends, and each row is traced so that a failure
 * names its input.
 */
#include "converter/linkfields.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace pelumbra::converter {
namespace {

TEST(LinkFields, Ed2kHashIs32HexDigits)
{
    struct Case
    {
        const char *text;
        bool hash;
    };
    // Exactly 32 ASCII hex digits pass, in either case. One digit fewer or more, a letter past f,
    // a trailing blank or a full-width digit fails.
    const Case cases[] = {
        {"0123456789abcdef0123456789ABCDEF", true},
        {"0123456789abcdef0123456789abcde", false},   // 31
        {"0123456789abcdef0123456789abcdef0", false}, // 33
        {"0123456789abcdef0123456789abcdeg", false},
        {"0123456789abcdef0123456789abcde ", false},
        {"０123456789abcdef0123456789abcdef", false}, // a full-width digit
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isED2KHash(QString::fromUtf8(c.text)), c.hash);
    }
}

TEST(LinkFields, Base32InfoHash)
{
    // Every valid row must decode to this one hex string, so each row checks the decoded value and
    // not only that decoding succeeded.
    const QString hex = QStringLiteral("0102030405060708090a0b0c0d0e0f1011121314");
    struct Case
    {
        const char *question;
        const char *text;
        bool valid;
    };
    // Letter case is ignored, and '=' is allowed only as fill at either end. 32 characters carry
    // the needed 160 bits; 33 give 165 bits, and the extra 5 are dropped. 31 and 34 characters are
    // refused.
    const Case cases[] = {
        {"32 characters", "AEBAGBAFAYDQQCIKBMGA2DQPCAIREEYU", true},
        {"lower case", "aebagbafaydqqcikbmga2dqpcaireeyu", true},
        {"mixed case with fill at both ends", "==AebagbafaydqqcikbmgA2DQPCAIREEYU====", true},
        {"33 characters: the last bits are dropped", "AEBAGBAFAYDQQCIKBMGA2DQPCAIREEYU7", true},
        {"31 characters", "AEBAGBAFAYDQQCIKBMGA2DQPCAIREEY", false},
        {"34 characters", "AEBAGBAFAYDQQCIKBMGA2DQPCAIREEYUAA", false},
        {"fill inside", "AEBAGBAF=AYDQQCIKBMGA2DQPCAIREEYU", false},
        {"a digit outside the alphabet", "AEBAGBAFAYDQQCIKBMGA2DQPCAIREEY1", false},
        {"a blank", "AEBAGBAFAYDQQCIKBMGA2DQPCAIREEY U", false},
        {"non-ASCII", "AEBAGBAFAYDQQCIKBMGA2DQPCAIREEYÜ", false},
        {"40 hex digits are not base32", "0102030405060708090a0b0c0d0e0f1011121314", false},
        {"empty", "", false},
        {"fill only", "====", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        const std::optional<QString> decoded = base32ToHex(QString::fromUtf8(c.text));
        // ASSERT first, so *decoded is never read from an empty optional.
        ASSERT_EQ(decoded.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*decoded, hex);
        }
    }
    // Every byte value, high bits included, comes out as two lower-case digits.
    EXPECT_EQ(base32ToHex(QStringLiteral("YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK")),
              QStringLiteral("c12fe1c06bba254a9dc9f519b335aa7c1367a88a"));
    // Thirty-two '7' characters, the last letter of the base32 alphabet, set all 160 bits, hence
    // forty 'f' digits.
    EXPECT_EQ(base32ToHex(QStringLiteral("77777777777777777777777777777777")), QString(40, u'f'));
    // An input far longer than any hash is refused rather than decoded.
    EXPECT_FALSE(base32ToHex(QString(100000, u'A')).has_value());
}

TEST(LinkFields, FileSizeIsASignedDecimalWithin64Bits)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> size;
    };
    // Signed decimals parse with at most one leading sign and any leading zeros, and both 64-bit
    // limits are accepted. One past either limit is refused, as are blanks, a hex prefix, an
    // exponent, a decimal point and digits of other scripts.
    const Case cases[] = {
        {"100", 100},
        {"+100", 100},
        {"0100", 100},
        {"-5", -5},
        {"0", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"١٢", std::nullopt}, // digits of another script
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A std::nullopt row matches only when parsing failed, so a refused text must not come
        // back as zero.
        EXPECT_EQ(parseFileSize(QString::fromUtf8(c.text)), c.size);
    }
}

} // namespace
} // namespace pelumbra::converter
