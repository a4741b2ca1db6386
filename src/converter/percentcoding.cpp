/*
 * Converts between percent-escaped text and raw bytes. Decoding works on the UTF-8 form of the
 * text, and encoding writes each byte as itself or as %XX. A name decoded with percentDecode and
 * written back with percentEncode therefore keeps its bytes.
 */
#include "converter/percentcoding.h"

#include <cstring>

namespace pelumbra::converter {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

} // namespace

std::optional<QByteArray> percentDecode(const QString &text)
{
    const QByteArray input = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(input.size());
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (input.at(i) != '%') {
            decoded.append(input.at(i));
            continue;
        }
        // Fewer than two characters follow the "%": "a%4" fails, while "a%41" decodes to "aA".
        if (i + 2 >= input.size())
            return std::nullopt;
        const int high = hexValue(input.at(i + 1));
        const int low = hexValue(input.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        // The decoded byte may be any value, including 0 or a byte that is not valid UTF-8; no
        // check follows.
        decoded.append(char(high * 16 + low));
        i += 2;
    }
    return decoded;
}

QString percentEncode(const QByteArray &bytes, const char *alsoUnescaped)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(bytes.size());
    for (const char c : bytes) {
        // The test for '\0' is needed because strchr finds the terminator, which would let a zero
        // byte through unescaped; the zero byte is written as %00 instead.
        if (isUnreserved(c) || (c != '\0' && std::strchr(alsoUnescaped, c) != nullptr)) {
            encoded.append(QLatin1Char(c));
            continue;
        }
        // The cast to unsigned makes bytes from 0x80 up split into two digits from 0 to 15, so
        // 0xC3 is written as "%C3".
        const auto byte = static_cast<unsigned char>(c);
        encoded.append(QLatin1Char('%'));
        encoded.append(QLatin1Char(kHexDigits[byte >> 4]));
        encoded.append(QLatin1Char(kHexDigits[byte & 0xF]));
    }
    return encoded;
}

} // namespace pelumbra::converter
