#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace pelumbra::nativehost {

// The browsers' native messaging framing on a pair of file descriptors (the host's stdin and
// stdout): a 4-byte length in the machine's byte order, then UTF-8 JSON. Nothing else may be
// written to the output.
class BrowserChannel
{
public:
    // A message from the browser holds a link and its cookies: far below this.
    static constexpr qint64 kMaxIncomingBytes = 1 << 20;
    // What a browser accepts from a host.
    static constexpr qint64 kMaxOutgoingBytes = 1024 * 1024;

    BrowserChannel(int inFd, int outFd) : m_in(inFd), m_out(outFd) {}

    enum class Status { Message,
                        Ended,
                        Malformed,
                        Broken };
    struct Incoming
    {
        Status status = Status::Ended;
        QJsonObject message;
        QString error; // for Malformed and Broken
    };
    // Blocks for the next message. After Broken (a length over the limit, a cut message) the
    // stream cannot go on; after Malformed (a body that is no JSON object) it can.
    Incoming read();

    // False when the message is too long or the browser is gone.
    bool write(const QJsonObject &message);

private:
    bool readExactly(char *buffer, qint64 size, bool *clean);

    int m_in;
    int m_out;
};

} // namespace pelumbra::nativehost
