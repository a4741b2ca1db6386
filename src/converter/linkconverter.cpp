/*
 * Turns a link into its other form. convertLink trims the text and sends ed2k links, which are
 * split by hand, to ed2kLinkToMagnet. Any other text goes through parseUrlComponents, and magnet
 * links go on to convertMagnet. convertMagnet decodes the query: an "xt" item carrying an eD2k
 * hash sends the link to ed2kMagnetToLink, otherwise normalizeBtih rewrites every BitTorrent hash
 * in place. Each outcome is built by success or failure, so the message matches the status and a
 * failure carries an empty output.
 */
#include "converter/linkconverter.h"

#include "converter/linkfields.h"
#include "converter/percentcoding.h"
#include "converter/urlcomponents.h"

namespace pelumbra::converter {

namespace {

// Both prefixes are accepted when reading, and the first is the one written. They are compared
// with lower-cased values, so they must stay lower case.
const QByteArray kEd2kPrefixes[] = {QByteArrayLiteral("urn:ed2k:"), QByteArrayLiteral("urn:ed2khash:")};
const QByteArray kBtihPrefix = QByteArrayLiteral("urn:btih:");

ConversionResult success(const QString &output, ConversionStatus status)
{
    return ConversionResult{output, status, statusMessage(status)};
}

ConversionResult failure(ConversionStatus status)
{
    return ConversionResult{QString(), status, statusMessage(status)};
}

// Query values are bytes; the hashes and sizes among them are ASCII when valid, and any other
// byte read as Latin-1 fails their checks.
QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// The item's name is lower-cased before comparing, so "XT" matches; `name` itself must therefore
// be given in lower case.
bool nameIs(const QueryItem &item, const char *name)
{
    return item.name.toLower() == name;
}

// The lower-cased hash of an "xt" item carrying an eD2k hash, or nothing.
std::optional<QByteArray> ed2kHashOf(const QueryItem &item)
{
    // An "xt" written without "=" has no value and is skipped rather than read as an empty hash.
    if (!nameIs(item, "xt") || !item.value)
        return std::nullopt;
    const QByteArray value = item.value->toLower();
    for (const QByteArray &prefix : kEd2kPrefixes) {
        if (value.startsWith(prefix))
            return value.mid(prefix.size());
    }
    return std::nullopt;
}

bool isBtihItem(const QueryItem &item)
{
    return nameIs(item, "xt") && item.value && item.value->toLower().startsWith(kBtihPrefix);
}

// The value of the first item with that name; empty when there is none or it has no value.
QByteArray firstValue(const QList<QueryItem> &items, const char *name)
{
    for (const QueryItem &item : items) {
        if (nameIs(item, name))
            return item.value.value_or(QByteArray());
    }
    return {};
}

ConversionResult ed2kLinkToMagnet(const QString &text)
{
    const QStringList parts = text.split(u'|');
    if (parts.size() < 6 || parts.at(0).toLower() != QLatin1String("ed2k://")
        || parts.at(1).toLower() != QLatin1String("file"))
        return failure(ConversionStatus::UnsupportedEd2kVariant);
    const std::optional<qint64> size = parseFileSize(parts.at(3));
    // A size of zero or below fails just like an unparseable one, and the hash must be exactly 32
    // hex digits.
    if (!size || *size <= 0 || !isED2KHash(parts.at(4)))
        return failure(ConversionStatus::UnsupportedEd2kVariant);

    // A name with a malformed escape is taken as it is written.
    const QByteArray name = percentDecode(parts.at(2)).value_or(parts.at(2).toUtf8());
    // The items are written in the order xt, xl, dn. The hash is lower-cased, and writeQuery
    // escapes the decoded name again from its bytes.
    const QList<QueryItem> items{
        {QByteArrayLiteral("xt"), kEd2kPrefixes[0] + parts.at(4).toLower().toLatin1()},
        {QByteArrayLiteral("xl"), QByteArray::number(*size)},
        {QByteArrayLiteral("dn"), name},
    };
    return success(QStringLiteral("magnet:?") + writeQuery(items), ConversionStatus::ConvertedToMagnet);
}

ConversionResult ed2kMagnetToLink(const QByteArray &hash, const QList<QueryItem> &items)
{
    // Only the first "xl" and the first "dn" count; later duplicates are ignored.
    const std::optional<qint64> size = parseFileSize(latin1(firstValue(items, "xl")));
    const QByteArray name = firstValue(items, "dn");
    if (!isED2KHash(latin1(hash)) || !size || *size <= 0 || name.isEmpty())
        return failure(ConversionStatus::IncompleteEd2kMagnet);
    // The name is escaped with the default set, so a "|" in it becomes %7C and cannot split the
    // fields.
    const QString link = QStringLiteral("ed2k://|file|") + percentEncode(name) + QLatin1Char('|')
        + QString::number(*size) + QLatin1Char('|') + latin1(hash) + QStringLiteral("|/");
    return success(link, ConversionStatus::ConvertedToEd2kLink);
}

// The items are taken by value, so each rewrite changes only this copy before it is written back.
ConversionResult normalizeBtih(const UrlComponents &components, QList<QueryItem> items)
{
    bool found = false;
    for (QueryItem &item : items) {
        if (!isBtihItem(item))
            continue;
        found = true;
        // The value is known to be present because isBtihItem checked it.
        const QString hash = latin1(item.value->mid(kBtihPrefix.size()));
        std::optional<QString> hex;
        // Forty hex digits are only lower-cased. Anything else must decode as base32 to exactly 20
        // bytes.
        if (isHexText(hash, 40))
            hex = hash.toLower();
        else
            hex = base32ToHex(hash);
        // The first invalid hash fails the whole link, even when other hashes were already
        // rewritten.
        if (!hex)
            return failure(ConversionStatus::InvalidBtih);
        item.value = kBtihPrefix + hex->toLatin1();
    }
    if (!found)
        return failure(ConversionStatus::NoConvertibleHash);
    // Only the query changes. Every item is re-encoded by writeQuery, so an escape such as "%7e"
    // comes back as "~".
    return success(components.withQuery(writeQuery(items)), ConversionStatus::NormalizedBtih);
}

ConversionResult convertMagnet(const UrlComponents &components)
{
    // A magnet without "?" gives no items and so ends as NoConvertibleHash; a malformed escape
    // ends as NotALink.
    const std::optional<QList<QueryItem>> items = parseQueryItems(components.query.value_or(QString()));
    if (!items)
        return failure(ConversionStatus::NotALink);
    for (const QueryItem &item : *items) {
        // An eD2k hash wins over any BitTorrent hash, wherever it stands in the query.
        if (const std::optional<QByteArray> hash = ed2kHashOf(item))
            return ed2kMagnetToLink(*hash, *items);
    }
    return normalizeBtih(components, *items);
}

} // namespace

ConversionResult convertLink(const QString &input)
{
    const QString text = input.trimmed();
    // ed2k links hold "|", which may not stand in a URL: they are taken apart by hand.
    if (text.toLower().startsWith(QLatin1String("ed2k://")))
        return ed2kLinkToMagnet(text);
    // parseUrlComponents refuses "|", so the ed2k test above must come before this call.
    const std::optional<UrlComponents> components = parseUrlComponents(text);
    if (!components)
        return failure(ConversionStatus::NotALink);
    if (components->scheme.toLower() == QLatin1String("magnet"))
        return convertMagnet(*components);
    return failure(ConversionStatus::UnsupportedScheme);
}

} // namespace pelumbra::converter
