/*
 * Checks header lines the user writes, one "Name: value" per line. parseHeaderLines skips blank
 * lines, then passes each trimmed line to parseHeaderOption. That function splits the line at the
 * first colon and asks headerFieldProblem to check the name's characters, the value's control
 * characters and the reserved names. The first bad line stops the whole parse with a message that
 * carries its line number.
 */
#include "engine/headeroption.h"

#include "platform/language.h"

#include <QStringList>

#include <algorithm>

namespace pelumbra {

namespace {

// RFC 9110 token characters.
bool isTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Apart from letters and digits, these are the only punctuation characters a token may use.
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Names the user may not set, compared case-insensitively; each one is given its own handling
// elsewhere.
constexpr const char *kEngineFields[] = {"range", "if-range", "host", "content-length", "transfer-encoding",
                                         "connection"};

} // namespace

bool isHeaderValue(const QString &text)
{
    // A tab is allowed; other characters below 0x20, and DEL, are refused. Characters above 0x7f
    // pass.
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar c) { return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f; });
}

std::optional<QString> headerFieldProblem(const QString &name, const QString &value)
{
    // The name is checked as UTF-8 bytes, so any non-ASCII character yields bytes outside the
    // token set and is refused.
    const QByteArray bytes = name.toUtf8();
    const bool tokenName = !bytes.isEmpty() && std::all_of(bytes.cbegin(), bytes.cend(), isTokenCharacter);
    if (!tokenName)
        return translate("HeaderOption", "“%1” is not the name of a header: it has a space or a character headers cannot name.").arg(name);
    if (!isHeaderValue(value))
        return translate("HeaderOption", "The value of the header %1 contains a control character.").arg(name);
    for (const char *field : kEngineFields) {
        if (bytes.compare(field, Qt::CaseInsensitive) == 0)
            return translate("HeaderOption", "Pelumbra sets the header %1 itself; it cannot be replaced.").arg(name);
    }
    return std::nullopt;
}

std::variant<QPair<QByteArray, QByteArray>, QString> parseHeaderOption(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    const QString name = colon > 0 ? text.left(colon) : QString();
    // Spaces around the name are refused, as in "Accept : text"; the caller has already trimmed
    // the line, so this catches only a space before the colon.
    if (name.isEmpty() || name.trimmed() != name)
        return translate("HeaderOption", "“%1” is not a header: write Name: value.").arg(text);
    // The value is trimmed and may end up empty: "X-Empty:" gives an empty value.
    const QString value = text.mid(colon + 1).trimmed();
    if (const std::optional<QString> problem = headerFieldProblem(name, value))
        return *problem;
    return QPair<QByteArray, QByteArray>(name.toUtf8(), value.toUtf8());
}

std::variant<QList<QPair<QString, QString>>, QString> parseHeaderLines(const QString &text)
{
    QList<QPair<QString, QString>> fields;
    const QStringList lines = text.split(u'\n');
    // The index counts blank lines too, so i + 1 is the line's position in the text as typed.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const auto parsed = parseHeaderOption(line.trimmed());
        if (const QString *why = std::get_if<QString>(&parsed))
            return translate("HeaderOption", "Header line %1: %2").arg(i + 1).arg(*why);
        const auto &[name, value] = std::get<QPair<QByteArray, QByteArray>>(parsed);
        fields.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    }
    return fields;
}

} // namespace pelumbra
