#include "model/listcodec.h"

#include "model/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelumbra::ListCodec {

namespace {

// --- writing -------------------------------------------------------------------------------

QJsonObject spanObject(const ByteSpan &span)
{
    QJsonObject object{{QStringLiteral("index"), span.index}, {QStringLiteral("start"), span.start}};
    if (span.end)
        object.insert(QStringLiteral("end"), *span.end);
    return object;
}

// An absent optional field is left out, never written as null.
QJsonObject recordObject(const DownloadItem &item)
{
    QJsonArray spans;
    for (const ByteSpan &span : item.spans)
        spans.append(spanObject(span));
    QJsonObject object{
        {QStringLiteral("id"), uuidText(item.id)},
        {QStringLiteral("sourceURL"), item.sourceURL},
        {QStringLiteral("fileName"), item.fileName},
        {QStringLiteral("destinationFolder"), item.destinationFolder},
        {QStringLiteral("status"), rawValue(item.status)},
        {QStringLiteral("receivedBytes"), item.receivedBytes},
        {QStringLiteral("speedBytesPerSecond"), item.speedBytesPerSecond},
        {QStringLiteral("spans"), spans},
        {QStringLiteral("connectionCount"), item.connectionCount},
    };
    if (item.totalBytes)
        object.insert(QStringLiteral("totalBytes"), *item.totalBytes);
    if (item.rangeSupported)
        object.insert(QStringLiteral("rangeSupported"), *item.rangeSupported);
    if (item.etag)
        object.insert(QStringLiteral("etag"), *item.etag);
    if (item.lastModified)
        object.insert(QStringLiteral("lastModified"), *item.lastModified);
    if (item.errorMessage)
        object.insert(QStringLiteral("errorMessage"), *item.errorMessage);
    // A newer key, like "choices".
    if (item.resolvedURL)
        object.insert(QStringLiteral("resolvedURL"), *item.resolvedURL);
    // A newer key: readers that do not know it ignore it, and a record without it has no choices.
    if (!item.choices.isEmpty())
        object.insert(QStringLiteral("choices"), encodeChoices(item.choices));
    // Kept for a resume; the list file is readable by its owner only.
    for (const auto &[key, value] : {std::pair{"referrer", &item.site.referrer}, {"userAgent", &item.site.userAgent}, {"cookies", &item.site.cookies}}) {
        if (!value->isEmpty())
            object.insert(QLatin1String(key), *value);
    }
    // A newer key, like "choices": each field as {"name": ..., "value": ...}.
    if (!item.site.headers.isEmpty())
        object.insert(QStringLiteral("headers"), encodeHeaders(item.site.headers));
    return object;
}

// --- reading -------------------------------------------------------------------------------

// Reads the fields of one JSON object; the first field that is missing or of the wrong JSON
// type makes ok() false for good. A null optional field reads as absent, a null required one
// fails.
class FieldReader
{
public:
    explicit FieldReader(const QJsonObject &object)
        : m_object(object)
    {
    }

    bool ok() const { return m_ok; }

    QString string(const char *key) { return optionalString(key, true).value_or(QString()); }
    qint64 integer(const char *key) { return optionalInteger(key, true).value_or(0); }

    double number(const char *key)
    {
        const QJsonValue value = field(key);
        return check(value.isDouble()) ? value.toDouble() : 0;
    }

    QJsonArray array(const char *key)
    {
        const QJsonValue value = field(key);
        return check(value.isArray()) ? value.toArray() : QJsonArray();
    }

    std::optional<QString> optionalString(const char *key, bool required = false)
    {
        const QJsonValue value = field(key);
        if (isAbsent(value) && !required)
            return std::nullopt;
        return check(value.isString()) ? std::optional(value.toString()) : std::nullopt;
    }

    std::optional<qint64> optionalInteger(const char *key, bool required = false)
    {
        const QJsonValue value = field(key);
        if (isAbsent(value) && !required)
            return std::nullopt;
        // Whole numbers that fit in 64 bits are kept exactly (not rounded through a double);
        // toInteger() answers its default for a fractional or out-of-range number, so two
        // different defaults tell those apart from a genuine value.
        const qint64 first = value.toInteger(0);
        const bool whole = value.isDouble() && first == value.toInteger(1);
        return check(whole) ? std::optional(first) : std::nullopt;
    }

    std::optional<QJsonObject> optionalObject(const char *key)
    {
        const QJsonValue value = field(key);
        if (isAbsent(value))
            return std::nullopt;
        return check(value.isObject()) ? std::optional(value.toObject()) : std::nullopt;
    }

    std::optional<QJsonArray> optionalArray(const char *key)
    {
        const QJsonValue value = field(key);
        if (isAbsent(value))
            return std::nullopt;
        return check(value.isArray()) ? std::optional(value.toArray()) : std::nullopt;
    }

    std::optional<bool> optionalBoolean(const char *key)
    {
        const QJsonValue value = field(key);
        if (isAbsent(value))
            return std::nullopt;
        return check(value.isBool()) ? std::optional(value.toBool()) : std::nullopt;
    }

private:
    static bool isAbsent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

    QJsonValue field(const char *key) const { return m_object.value(QLatin1String(key)); }

    bool check(bool condition)
    {
        m_ok = m_ok && condition;
        return condition;
    }

    QJsonObject m_object;
    bool m_ok = true;
};

// The canonical 36-character form, in either letter case; braces and other forms are refused.
std::optional<QUuid> parseUuid(const QString &text)
{
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!canonical.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

std::optional<ByteSpan> readSpan(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    FieldReader reader(value.toObject());
    ByteSpan span;
    span.index = reader.integer("index");
    span.start = reader.integer("start");
    span.end = reader.optionalInteger("end");
    if (!reader.ok())
        return std::nullopt;
    return span;
}

std::optional<DownloadItem> readRecord(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    FieldReader reader(value.toObject());
    DownloadItem item;
    const auto id = parseUuid(reader.string("id"));
    const auto status = transferStatusFromRaw(reader.string("status"));
    item.sourceURL = reader.string("sourceURL");
    item.fileName = reader.string("fileName");
    item.destinationFolder = reader.string("destinationFolder");
    item.totalBytes = reader.optionalInteger("totalBytes");
    item.receivedBytes = reader.integer("receivedBytes");
    item.speedBytesPerSecond = reader.number("speedBytesPerSecond");
    item.rangeSupported = reader.optionalBoolean("rangeSupported");
    item.etag = reader.optionalString("etag");
    item.lastModified = reader.optionalString("lastModified");
    const QJsonArray spans = reader.array("spans");
    item.connectionCount = reader.integer("connectionCount");
    item.errorMessage = reader.optionalString("errorMessage");
    item.resolvedURL = reader.optionalString("resolvedURL");
    const std::optional<QJsonObject> choices = reader.optionalObject("choices");
    // Optional keys: lists written before they existed read as they were.
    item.site.referrer = reader.optionalString("referrer").value_or(QString());
    item.site.userAgent = reader.optionalString("userAgent").value_or(QString());
    item.site.cookies = reader.optionalString("cookies").value_or(QString());
    const std::optional<QJsonArray> headers = reader.optionalArray("headers");
    if (!reader.ok() || !id || !status)
        return std::nullopt;
    if (headers) {
        const std::optional<QList<QPair<QString, QString>>> fields = decodeHeaders(*headers);
        if (!fields)
            return std::nullopt;
        item.site.headers = *fields;
    }
    if (choices) {
        const std::optional<TransferChoices> read = decodeChoices(*choices);
        if (!read)
            return std::nullopt;
        item.choices = *read;
    }
    item.id = *id;
    item.status = *status;
    for (const QJsonValue &spanValue : spans) {
        const auto span = readSpan(spanValue);
        if (!span)
            return std::nullopt;
        item.spans.append(*span);
    }
    return item;
}

} // namespace

std::optional<QByteArray> encodeRecord(const DownloadItem &item)
{
    // JSON has no infinities or NaN: the whole write fails rather than storing a lie.
    if (!std::isfinite(item.speedBytesPerSecond))
        return std::nullopt;
    return QJsonDocument(recordObject(item)).toJson(QJsonDocument::Compact);
}

QByteArray join(const QList<QByteArray> &records)
{
    qsizetype size = 2;
    for (const QByteArray &record : records)
        size += record.size() + 1;
    QByteArray list;
    list.reserve(size);
    list += '[';
    for (qsizetype n = 0; n < records.size(); ++n) {
        if (n > 0)
            list += ',';
        list += records.at(n);
    }
    list += ']';
    return list;
}

// The transfer's own choices, under keys of their own, each only when present.
QJsonObject encodeChoices(const TransferChoices &choices)
{
    QJsonObject object;
    if (choices.folder)
        object.insert(QStringLiteral("folder"), *choices.folder);
    if (choices.fileName)
        object.insert(QStringLiteral("fileName"), *choices.fileName);
    if (choices.connections)
        object.insert(QStringLiteral("connections"), *choices.connections);
    if (choices.minimumSegmentSizeMB)
        object.insert(QStringLiteral("minimumSegmentSizeMB"), *choices.minimumSegmentSizeMB);
    if (choices.checksum)
        object.insert(QStringLiteral("checksum"), *choices.checksum);
    if (choices.speedLimit)
        object.insert(QStringLiteral("speedLimit"), *choices.speedLimit);
    return object;
}

std::optional<TransferChoices> decodeChoices(const QJsonObject &object)
{
    FieldReader reader(object);
    TransferChoices choices;
    choices.folder = reader.optionalString("folder");
    choices.fileName = reader.optionalString("fileName");
    choices.checksum = reader.optionalString("checksum");
    const std::optional<qint64> connections = reader.optionalInteger("connections");
    const std::optional<qint64> segmentSize = reader.optionalInteger("minimumSegmentSizeMB");
    const std::optional<qint64> speedLimit = reader.optionalInteger("speedLimit");
    if (!reader.ok())
        return std::nullopt;
    // The manager bounds both when it uses them; here they only have to fit.
    const auto fitted = [](qint64 value) { return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max())); };
    if (connections)
        choices.connections = fitted(*connections);
    if (segmentSize)
        choices.minimumSegmentSizeMB = fitted(*segmentSize);
    if (speedLimit && *speedLimit > 0)
        choices.speedLimit = *speedLimit;
    return choices;
}

std::optional<QByteArray> encode(const QList<DownloadItem> &items)
{
    QList<QByteArray> records;
    records.reserve(items.size());
    for (const DownloadItem &item : items) {
        std::optional<QByteArray> record = encodeRecord(item);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return join(records);
}

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The texts of the objects of the list's top level, an array of objects; none when the text
// is anything else or anything follows the array. Qt's parser takes several times longer for
// one document of thousands of records than for the same records one by one, so the array is
// cut at its top level here and each object is parsed on its own.
std::optional<QList<QByteArray>> objectTexts(const QByteArray &json)
{
    QList<QByteArray> texts;
    const char *const data = json.constData();
    const qsizetype size = json.size();
    qsizetype at = json.startsWith("\xEF\xBB\xBF") ? 3 : 0; // a byte order mark, as Qt's parser allows
    const auto skipSpace = [&] {
        while (at < size && isJsonSpace(data[at]))
            ++at;
    };
    skipSpace();
    if (at >= size || data[at] != '[')
        return std::nullopt;
    ++at;
    skipSpace();
    if (at < size && data[at] == ']') {
        ++at;
        skipSpace();
        return at == size ? std::optional(texts) : std::nullopt;
    }
    while (at < size) {
        if (data[at] != '{')
            return std::nullopt;
        // The object's end: the brace that closes it, outside any string.
        const qsizetype begin = at;
        int depth = 0;
        bool inString = false;
        for (; at < size; ++at) {
            const char c = data[at];
            if (inString) {
                if (c == '\\')
                    ++at; // the escaped character cannot end the string
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                break;
            }
        }
        if (at >= size)
            return std::nullopt;
        ++at;
        texts.append(QByteArray::fromRawData(data + begin, at - begin));
        skipSpace();
        if (at < size && data[at] == ',') {
            ++at;
            skipSpace();
            continue;
        }
        if (at < size && data[at] == ']') {
            ++at;
            skipSpace();
            return at == size ? std::optional(texts) : std::nullopt;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QJsonArray encodeHeaders(const QList<QPair<QString, QString>> &fields)
{
    QJsonArray array;
    for (const auto &[name, value] : fields)
        array.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
    return array;
}

std::optional<QList<QPair<QString, QString>>> decodeHeaders(const QJsonArray &array)
{
    QList<QPair<QString, QString>> fields;
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            return std::nullopt;
        FieldReader reader(value.toObject());
        const QString name = reader.string("name");
        const QString text = reader.string("value");
        if (!reader.ok())
            return std::nullopt;
        fields.append({name, text});
    }
    return fields;
}

std::optional<QList<DownloadItem>> decode(const QByteArray &json)
{
    const std::optional<QList<QByteArray>> texts = objectTexts(json);
    if (!texts) {
        qCDebug(lcModel) << "the list is no JSON array of records";
        return std::nullopt;
    }
    QList<DownloadItem> items;
    items.reserve(texts->size());
    for (const QByteArray &text : *texts) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        std::optional<DownloadItem> item;
        if (error.error == QJsonParseError::NoError && document.isObject())
            item = readRecord(QJsonValue(document.object()));
        if (!item) {
            qCDebug(lcModel) << "record" << items.size() << "of the list cannot be read:" << error.errorString();
            return std::nullopt;
        }
        items.append(std::move(*item));
    }
    return items;
}

} // namespace pelumbra::ListCodec
