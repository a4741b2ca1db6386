#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>

#include <variant>

namespace pelumbra {

// A request header a user adds to a transfer ("Name: value", as for curl's and wget's --header).
// Refused: a name that is not an HTTP token, a value with a control character (a line break
// would start a header of its own), and the fields the engine itself sets per request (Range,
// If-Range, Host, Content-Length, Transfer-Encoding, Connection), which would break resuming.
// The field, or a readable reason.
std::variant<QPair<QByteArray, QByteArray>, QString> parseHeaderOption(const QString &text);

// False when the text cannot be a header field's value: a control character other than a tab
// (a line break would start another header field).
bool isHeaderValue(const QString &text);

} // namespace pelumbra
