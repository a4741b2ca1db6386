#pragma once

#include <QString>

#include <optional>

namespace pelumbra::converter {

// True exactly when the text is `digits` hexadecimal digits (either letter case).
bool isHexText(const QString &text, qsizetype digits);

// True exactly when the text is 32 hexadecimal digits (either letter case): an eD2k hash.
bool isED2KHash(const QString &text);

// The 40 lower-case hexadecimal digits of a base32 (RFC 4648) info-hash of 20 bytes, or
// nothing. Letter case does not matter and "=" fill at either end is ignored; 32 or 33
// characters give 20 bytes (the bits past the last whole byte are dropped).
std::optional<QString> base32ToHex(const QString &text);

// A file size written in decimal: an optional "+" or "-", then ASCII digits only, no blanks,
// within the signed 64-bit range. Anything else gives nothing.
std::optional<qint64> parseFileSize(const QString &text);

} // namespace pelumbra::converter
