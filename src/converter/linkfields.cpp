/*
 * Checks and converts the fields found in links: hexadecimal hashes, base32 info-hashes and
 * decimal sizes. Each function reads single UTF-16 units and accepts only ASCII characters, so
 * full-width digits or other non-ASCII letters always fail.
 */
#include "converter/linkfields.h"

#include <algorithm>
#include <limits>

namespace pelumbra::converter {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Value of a base32 character (upper or lower case), or -1 outside the alphabet.
int base32Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a';
    if (u >= u'2' && u <= u'7')
        return 26 + (u - u'2');
    return -1;
}

} // namespace

bool isHexText(const QString &text, qsizetype digits)
{
    // The length is tested first, so text of the wrong length is never scanned.
    return text.size() == digits && std::all_of(text.cbegin(), text.cend(), isHexDigit);
}

bool isED2KHash(const QString &text)
{
    return isHexText(text, 32);
}

std::optional<QString> base32ToHex(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // "=" is stripped only at the ends; an "=" in the middle gets value -1 and fails the decode.
    while (first < last && text.at(first) == u'=')
        ++first;
    while (last > first && text.at(last - 1) == u'=')
        --last;

    QByteArray bytes;
    quint32 accumulator = 0;
    int bitCount = 0;
    for (qsizetype i = first; i < last; ++i) {
        const int value = base32Value(text.at(i));
        if (value < 0)
            return std::nullopt;
        // Each character adds 5 bits. Once 8 or more are pending, the top 8 become a byte and only
        // the remainder is kept, so the accumulator never holds more than 12 bits. For example, 32
        // characters are 160 bits, exactly 20 bytes; with 33 characters the last 5 bits are
        // dropped.
        accumulator = (accumulator << 5) | quint32(value);
        bitCount += 5;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.append(char((accumulator >> bitCount) & 0xFF));
            accumulator &= (1u << bitCount) - 1;
        }
        // A longer text can never come back to 20 bytes: stop early on huge input.
        if (bytes.size() > 20)
            return std::nullopt;
    }
    // Too short also fails: 31 characters are 155 bits, which gives only 19 bytes.
    if (bytes.size() != 20)
        return std::nullopt;
    // QByteArray::toHex writes lower-case digits.
    return QString::fromLatin1(bytes.toHex());
}

std::optional<qint64> parseFileSize(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Empty text or a lone sign gives nothing.
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the smallest value fits too.
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        const int digit = u - u'0';
        // The test keeps value * 10 - digit at or above the minimum. Because division truncates
        // toward zero, it rejects exactly the overflowing case. For example,
        // "-9223372036854775808" fits, and one more digit fails.
        if (value < (minimum + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" fails here.
        if (value == minimum)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace pelumbra::converter
