/*
 * Encodes and decodes the messages between the engine owner and its clients. Each is a four-byte
 * big-endian length followed by a compact JSON object carrying the protocol version under "v" and
 * a non-empty "type". FrameReader collects incoming bytes and cuts them into such messages,
 * checking each with parseMessage().
 */
#include "ipc/protocol.h"

#include "platform/language.h"

#include <QJsonDocument>
#include <QtEndian>

namespace pelumbra::ipc {

namespace {
constexpr qint64 kHeaderBytes = 4;
const QString kVersionKey = QStringLiteral("v");
const QString kTypeKey = QStringLiteral("type");
} // namespace

QByteArray frame(QJsonObject message)
{
    // Every outgoing frame gets the version, replacing any "v" the caller set.
    message.insert(kVersionKey, kProtocolVersion);
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray bytes(kHeaderBytes, Qt::Uninitialized);
    // The length counts the body only: a 20-byte body is preceded by the bytes 00 00 00 14.
    qToBigEndian(quint32(body.size()), bytes.data());
    return bytes + body;
}

QJsonObject message(const QString &type)
{
    return QJsonObject{{kVersionKey, kProtocolVersion}, {kTypeKey, type}};
}

QJsonObject errorMessage(const QString &text)
{
    QJsonObject object = message(QStringLiteral("error"));
    object.insert(QStringLiteral("error"), text);
    return object;
}

std::optional<QJsonObject> parseMessage(const QByteArray &body, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = translate("EngineProtocol", "The message is not a JSON object.");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(kVersionKey);
    // The version must be a JSON number equal to kProtocolVersion; the same value sent as a string
    // is refused.
    if (!version.isDouble() || version.toDouble() != kProtocolVersion) {
        *error = translate("EngineProtocol",
                           "The message is for another version of Pelumbra (protocol %1 expected). "
                           "Use the same version of every Pelumbra program.")
                     .arg(kProtocolVersion);
        return std::nullopt;
    }
    if (!object.value(kTypeKey).isString() || object.value(kTypeKey).toString().isEmpty()) {
        *error = translate("EngineProtocol", "The message has no type.");
        return std::nullopt;
    }
    return object;
}

std::optional<FrameReader::Result> FrameReader::next()
{
    // Once broken by an oversized length, the reader yields nothing more and the connection must
    // be replaced.
    if (m_broken || m_buffer.size() < kHeaderBytes)
        return std::nullopt;
    const qint64 length = qFromBigEndian<quint32>(m_buffer.constData());
    // The limit is checked from the header alone, before the body arrives, so an oversized length
    // never makes the buffer grow.
    if (length > m_limit) {
        m_broken = true;
        m_buffer.clear();
        return Result{{},
                      translate("EngineProtocol", "The message is too long (%1 bytes; at most %2 are accepted).")
                          .arg(length)
                          .arg(m_limit),
                      true};
    }
    if (m_buffer.size() < kHeaderBytes + length)
        return std::nullopt;
    const QByteArray body = m_buffer.mid(kHeaderBytes, length);
    // The frame is removed even when its body fails to parse, so a bad message yields an error
    // Result but later frames stay readable.
    m_buffer.remove(0, kHeaderBytes + length);
    Result result;
    if (const std::optional<QJsonObject> object = parseMessage(body, &result.error))
        result.message = *object;
    return result;
}

} // namespace pelumbra::ipc
