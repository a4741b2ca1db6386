#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelumbra::converter {

// The bytes a text stands for once its %XX escapes are decoded (the rest as UTF-8);
// nothing when a "%" is not followed by two hexadecimal digits. "+" stays "+".
std::optional<QByteArray> percentDecode(const QString &text);

// Writes bytes with every byte outside A-Z a-z 0-9 "-._~" and outside `alsoUnescaped` as
// %XX with upper-case hexadecimal digits.
QString percentEncode(const QByteArray &bytes, const char *alsoUnescaped = "");

} // namespace pelumbra::converter
