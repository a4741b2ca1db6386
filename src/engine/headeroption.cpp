#include "engine/headeroption.h"

#include "platform/language.h"

#include <algorithm>

namespace pelumbra {

namespace {

// RFC 9110 token characters.
bool isTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

constexpr const char *kEngineFields[] = {"range", "if-range", "host", "content-length", "transfer-encoding",
                                         "connection"};

} // namespace

bool isHeaderValue(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar c) { return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f; });
}

std::variant<QPair<QByteArray, QByteArray>, QString> parseHeaderOption(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const qsizetype colon = bytes.indexOf(':');
    const QByteArray name = colon > 0 ? bytes.left(colon).trimmed() : QByteArray();
    bool tokenName = !name.isEmpty() && name.size() == bytes.left(colon).size();
    for (const char c : name)
        tokenName = tokenName && isTokenCharacter(c);
    if (!tokenName)
        return translate("HeaderOption", "“%1” is not a header: write Name: value.").arg(text);
    const QByteArray value = bytes.mid(colon + 1).trimmed();
    if (!isHeaderValue(QString::fromUtf8(value)))
        return translate("HeaderOption", "The value of the header %1 contains a control character.")
            .arg(QString::fromLatin1(name));
    for (const char *field : kEngineFields) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return translate("HeaderOption", "Pelumbra sets the header %1 itself; it cannot be replaced.")
                .arg(QString::fromLatin1(name));
    }
    return QPair<QByteArray, QByteArray>(name, value);
}

} // namespace pelumbra
