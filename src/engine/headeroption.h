#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <variant>

namespace pelumbra {

// A request header a user adds to a transfer ("Name: value", as for curl's and wget's --header).
// Refused: a name that is not an HTTP token, a value with a control character (a line break
// would start a header of its own), and the fields the engine itself sets per request (Range,
// If-Range, Host, Content-Length, Transfer-Encoding, Connection), which would break resuming.
// The field, or a readable reason.
std::variant<QPair<QByteArray, QByteArray>, QString> parseHeaderOption(const QString &text);

// The header fields of a text of "Name: value" lines (blank lines skipped), or why one cannot
// be sent, naming its line.
std::variant<QList<QPair<QString, QString>>, QString> parseHeaderLines(const QString &text);

// Why a header field cannot be sent as given (by the rules of parseHeaderOption), or none.
std::optional<QString> headerFieldProblem(const QString &name, const QString &value);

// False when the text cannot be a header field's value: a control character other than a tab
// (a line break would start another header field).
bool isHeaderValue(const QString &text);

} // namespace pelumbra
