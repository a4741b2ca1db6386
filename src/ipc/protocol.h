#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace pelumbra::ipc {

// The owner of the engine and its clients talk in messages: a 4-byte length (big-endian, the
// byte count of what follows), then one JSON object in UTF-8. Every message carries the
// protocol version "v" and its "type":
//
//     {"v": 1, "type": "add", "links": [{"url": "https://example.org/a.iso"}]}
//
// A reader refuses a length above its limit before reading the body, and anything that is not
// a JSON object with that version and a type; the refusal is a sentence for the user.
inline constexpr int kProtocolVersion = 1;
// What a client may send (links and cookies are short); what the owner may answer (a long list).
inline constexpr qint64 kMaxRequestBytes = 1 << 20;
inline constexpr qint64 kMaxAnswerBytes = 16 << 20;
// The most links one "add" request may carry; a client sends more in several requests.
inline constexpr int kMaxLinksPerAdd = 1000;

// The message with "v" filled in, framed for the wire.
QByteArray frame(QJsonObject message);

// A message of a given type, with the version.
QJsonObject message(const QString &type);
// {"type": "error", "error": text}
QJsonObject errorMessage(const QString &text);

// Collects bytes as they arrive and cuts them into messages.
class FrameReader
{
public:
    explicit FrameReader(qint64 maxMessageBytes) : m_limit(maxMessageBytes) {}

    // Bytes after a refused length are dropped: they cannot be told apart from its body.
    void append(const QByteArray &bytes)
    {
        if (!m_broken)
            m_buffer.append(bytes);
    }

    struct Result
    {
        QJsonObject message; // valid when `error` is empty
        QString error;
        // The stream cannot go on after this error (a length over the limit): the next bytes
        // cannot be told apart from the rest of the refused message.
        bool fatal = false;
    };
    // The next whole message, or none while one is still incomplete.
    std::optional<Result> next();

    qint64 buffered() const { return m_buffer.size(); }

private:
    qint64 m_limit;
    QByteArray m_buffer;
    bool m_broken = false;
};

// Reads a message body: none and `error` set when it is not a JSON object of our version with
// a type.
std::optional<QJsonObject> parseMessage(const QByteArray &body, QString *error);

} // namespace pelumbra::ipc
