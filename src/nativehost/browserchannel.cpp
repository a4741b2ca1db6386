/*
 * Reads and writes native messaging frames on two raw file descriptors. read() takes a 32-bit
 * length, checks it against kMaxIncomingBytes, reads that many bytes and parses them as a JSON
 * object; write() does the reverse in compact JSON. Both loop over partial reads and writes and
 * retry on EINTR, so a frame is only handled whole.
 */
#include "nativehost/browserchannel.h"

#include "platform/language.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace pelumbra::nativehost {

// Fills exactly `size` bytes. End of input or a read error stops it; `clean` is then true only
// when not one byte had arrived, which separates a browser that closed between messages from one
// that cut a frame short.
bool BrowserChannel::readExactly(char *buffer, qint64 size, bool *clean)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(m_in, buffer + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *clean = done == 0;
            return false;
        }
        done += n;
    }
    return true;
}

BrowserChannel::Incoming BrowserChannel::read()
{
    Incoming incoming;
    std::uint32_t length = 0;
    bool clean = true;
    // The length is copied straight into the integer, so its four bytes are taken in the machine's
    // order, as the framing asks.
    if (!readExactly(reinterpret_cast<char *>(&length), sizeof length, &clean)) {
        incoming.status = clean ? Status::Ended : Status::Broken;
        incoming.error = translate("NativeHost", "The browser's message ended early.");
        return incoming;
    }
    if (length > kMaxIncomingBytes) {
        incoming.status = Status::Broken;
        incoming.error = translate("NativeHost", "The browser's message is too long (%1 bytes; at most %2 are accepted).")
                             .arg(length)
                             .arg(kMaxIncomingBytes);
        return incoming;
    }
    // Reached only when length is at most 1048576, so the buffer never exceeds 1 MiB.
    QByteArray body(qsizetype(length), Qt::Uninitialized);
    if (!readExactly(body.data(), length, &clean)) {
        incoming.status = Status::Broken;
        incoming.error = translate("NativeHost", "The browser's message ended early.");
        return incoming;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        incoming.status = Status::Malformed;
        incoming.error = translate("NativeHost", "The browser's message is not a JSON object.");
        return incoming;
    }
    incoming.status = Status::Message;
    incoming.message = document.object();
    return incoming;
}

bool BrowserChannel::write(const QJsonObject &message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (body.size() > kMaxOutgoingBytes)
        return false;
    // Fits in 32 bits because the body is at most kMaxOutgoingBytes; a 17-byte body goes out as 4
    // length bytes then the 17 body bytes, 21 in all.
    const std::uint32_t length = std::uint32_t(body.size());
    QByteArray bytes(reinterpret_cast<const char *>(&length), sizeof length);
    bytes += body;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_out, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace pelumbra::nativehost
