#include "manager/lenientlink.h"

namespace pelumbra {

namespace {

bool isSchemeCharacter(char16_t c, bool first)
{
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (first)
        return letter;
    return letter || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// Percent-encodes what may not stand in a URL; "%" and "|" stay as written.
QString escapeInvalidCharacters(const QString &text)
{
    static const QByteArray kUnsafe = QByteArrayLiteral("\"<>\\^`{}");
    QString escaped;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if (c <= 0x20 || c >= 0x7f || kUnsafe.contains(char(c)))
            escaped += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += QLatin1Char(char(c));
    }
    return escaped;
}

} // namespace

QString uriScheme(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {};
    for (qsizetype i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(text.at(i).unicode(), i == 0))
            return {};
    }
    return text.left(colon).toLower();
}

std::optional<LenientLink> parseLenientLink(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid())
        return LenientLink{url, url.toString(QUrl::FullyEncoded)};
    const QString scheme = uriScheme(text);
    if (scheme.isEmpty())
        return std::nullopt;
    QUrl schemeOnly;
    schemeOnly.setScheme(scheme);
    return LenientLink{schemeOnly, escapeInvalidCharacters(text)};
}

} // namespace pelumbra
