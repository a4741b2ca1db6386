/*
 * Splits a link strictly around its query, and decodes or re-encodes the query's items.
 * parseUrlComponents first checks every character, then finds the scheme, fragment and query by
 * position. parseQueryItems and writeQuery turn the query text into items and back through
 * percentDecode and percentEncode. withQuery joins the untouched parts with a new query.
 */
#include "converter/urlcomponents.h"

#include "converter/percentcoding.h"

namespace pelumbra::converter {

namespace {

// Characters of a query that need no escape, besides the unreserved ones: the delimiters a
// query may hold, less "&", "=" and "+", which readers of a query take apart or read as a
// blank.
constexpr const char *kQueryUnescaped = "!$'()*,;:@/?";

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool mayStandInUrl(QChar c)
{
    // "%" is not listed here; it passes only through the escape check in hasOnlyUrlCharacters.
    static const QString delimiters = QStringLiteral("-._~:/?#[]@!$&'()*+,;=");
    return isAsciiLetter(c) || isAsciiDigit(c) || delimiters.contains(c);
}

bool hasOnlyUrlCharacters(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%') {
            // A "%2" at the end or a "%zz" makes the text no link. After a valid escape, the loop
            // skips both digits.
            if (i + 2 >= text.size() || !isHexDigit(text.at(i + 1)) || !isHexDigit(text.at(i + 2)))
                return false;
            i += 2;
        } else if (!mayStandInUrl(c)) {
            return false;
        }
    }
    return true;
}

bool isScheme(QStringView text)
{
    // The scheme must start with a letter, so "1a:x" and ":x" are refused.
    if (text.isEmpty() || !isAsciiLetter(text.front()))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.';
    });
}

} // namespace

QString UrlComponents::withQuery(const QString &newQuery) const
{
    // "?" is always written, even for an empty query or a link that had none: "magnet:#f" with
    // query "a" gives "magnet:?a#f".
    return beforeQuery + QLatin1Char('?') + newQuery + fragment;
}

std::optional<UrlComponents> parseUrlComponents(const QString &text)
{
    if (!hasOnlyUrlCharacters(text))
        return std::nullopt;
    const qsizetype hash = text.indexOf(u'#');
    // A second "#" makes the text no link.
    if (hash >= 0 && text.indexOf(u'#', hash + 1) >= 0)
        return std::nullopt;

    // The scheme ends at the first ":", which must come before any "/", "?" or "#".
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView schemeText = QStringView(text).first(colon);
    // isScheme refuses "/", "?" and "#", and that is what rules out a ":" that comes after them:
    // in "a/b:c" the scheme text "a/b" fails.
    if (!isScheme(schemeText))
        return std::nullopt;

    UrlComponents components;
    components.scheme = schemeText.toString();
    // The query can end only where the fragment begins, so a "?" inside the fragment is not a
    // query.
    const qsizetype end = hash >= 0 ? hash : text.size();
    components.fragment = text.mid(end);
    const qsizetype question = text.indexOf(u'?');
    // With the test against end, "x:a#b?c" has no query, because its "?" comes after the "#".
    if (question >= 0 && question < end) {
        components.beforeQuery = text.first(question);
        components.query = text.mid(question + 1, end - question - 1);
    } else {
        components.beforeQuery = text.first(end);
    }
    return components;
}

std::optional<QList<QueryItem>> parseQueryItems(const QString &query)
{
    QList<QueryItem> items;
    // An empty query gives no items, while "&" alone gives two items with empty names.
    if (query.isEmpty())
        return items;
    for (const QString &part : query.split(u'&')) {
        const qsizetype equals = part.indexOf(u'=');
        QueryItem item;
        // Name and value are split at the first "=", so "a=b=c" gives name "a" and value "b=c".
        const auto name = percentDecode(equals < 0 ? part : part.first(equals));
        if (!name)
            return std::nullopt;
        item.name = *name;
        if (equals >= 0) {
            const auto value = percentDecode(part.mid(equals + 1));
            if (!value)
                return std::nullopt;
            item.value = *value;
        }
        items.append(item);
    }
    return items;
}

QString writeQuery(const QList<QueryItem> &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const QueryItem &item : items) {
        QString part = percentEncode(item.name, kQueryUnescaped);
        if (item.value)
            part += QLatin1Char('=') + percentEncode(*item.value, kQueryUnescaped);
        parts.append(part);
    }
    return parts.join(QLatin1Char('&'));
}

} // namespace pelumbra::converter
