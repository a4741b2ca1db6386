/*
 * Picks the name a response proposes for its file. The Content-Disposition value is split into
 * lower-cased parameters with quotes and escapes removed. A decodable, non-empty filename* wins at
 * once; otherwise the first non-empty filename is kept. Only when the header yields no name is the
 * last non-empty component of the final URL's path percent-decoded and used.
 */
#include "engine/suggestedfilename.h"

#include "engine/rangeprobe.h"

#include <QStringDecoder>

namespace pelumbra {

namespace {

struct Parameter
{
    QByteArray name;  // lower case
    QByteArray value; // quotes removed
};

// The parameters after the disposition type, split at semicolons outside quoted strings.
QList<Parameter> parameters(const QByteArray &value)
{
    QList<Parameter> result;
    // Parsing starts at the first semicolon, so the disposition type before it is skipped; a value
    // without a semicolon has no parameters.
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        const qsizetype equals = value.indexOf('=', i);
        const qsizetype semicolon = value.indexOf(';', i);
        if (equals < 0)
            break;
        // A piece without '=' before the next semicolon, as in "attachment; x; filename=a", is
        // skipped.
        if (semicolon >= 0 && semicolon < equals) {
            i = semicolon;
            continue;
        }
        Parameter parameter{value.mid(i, equals - i).trimmed().toLower(), {}};
        qsizetype j = equals + 1;
        while (j < value.size() && (value.at(j) == ' ' || value.at(j) == '\t'))
            ++j;
        if (j < value.size() && value.at(j) == '"') {
            for (++j; j < value.size() && value.at(j) != '"'; ++j) {
                // A backslash keeps the next byte literally: "a\"b" gives a"b.
                if (value.at(j) == '\\' && j + 1 < value.size())
                    ++j;
                parameter.value += value.at(j);
            }
            // Text between the closing quote and the next semicolon is dropped; an unclosed quote
            // ends the scan.
            i = value.indexOf(';', j);
        } else {
            const qsizetype end = value.indexOf(';', j);
            parameter.value = value.mid(j, end < 0 ? -1 : end - j).trimmed();
            i = end;
        }
        result.append(parameter);
    }
    return result;
}

// RFC 5987 ext-value: charset'language'percent-encoded bytes.
std::optional<QString> decodeExtendedValue(const QByteArray &value)
{
    const qsizetype first = value.indexOf('\'');
    const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
    // Both apostrophes are needed: iso-8859-1'en'a%20b has charset iso-8859-1 and language en, and
    // decodes to "a b".
    if (second < 0)
        return std::nullopt;
    const QByteArray charset = value.left(first).trimmed().toLower();
    const QByteArray bytes = QByteArray::fromPercentEncoding(value.mid(second + 1));
    if (charset == "utf-8") {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        // Bytes that are not valid UTF-8 reject the whole value rather than giving replacement
        // characters.
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    if (charset == "iso-8859-1")
        return QString::fromLatin1(bytes);
    return std::nullopt;
}

} // namespace

std::optional<QString> fileNameFromContentDisposition(const QByteArray &value)
{
    std::optional<QString> plain;
    for (const Parameter &parameter : parameters(value)) {
        if (parameter.name == "filename*") {
            const auto decoded = decodeExtendedValue(parameter.value);
            // An undecodable or empty filename* is passed over and the search goes on, so a later
            // filename* or an earlier filename can still win.
            if (decoded && !decoded->isEmpty())
                return decoded;
        } else if (parameter.name == "filename" && !plain && !parameter.value.isEmpty()) {
            // Only the first non-empty filename counts; its bytes are read as UTF-8.
            plain = QString::fromUtf8(parameter.value);
        }
    }
    return plain;
}

std::optional<QString> suggestedFileName(const platform::HttpResponse &response)
{
    if (const auto disposition = RangeProbe::header(QStringLiteral("Content-Disposition"), response)) {
        if (auto name = fileNameFromContentDisposition(disposition->toUtf8()))
            return name;
    }
    // The path stays percent-encoded while it is split, so an encoded slash stays inside its
    // component: /d/a%2Fb/ splits into "", d, a%2Fb, "" and yields a/b.
    const QByteArrayList components = response.finalUrl.path(QUrl::FullyEncoded).toUtf8().split('/');
    for (auto it = components.crbegin(); it != components.crend(); ++it) {
        if (!it->isEmpty())
            return QUrl::fromPercentEncoding(*it);
    }
    return std::nullopt;
}

} // namespace pelumbra
