/*
 * Tests the length-prefixed framing of the engine protocol: each frame is a 4-byte big-endian body
 * length followed by a JSON body, and a FrameReader with a byte limit turns appended bytes into
 * results. Each result from next() carries either a message or an error, and a fatal flag says
 * whether the stream can go on. The cases cover messages split across appends, bodies refused
 * without losing the stream, a refused length, and where the limit falls.
 */
#include "ipc/protocol.h"

#include <QJsonDocument>
#include <QtEndian>

#include <gtest/gtest.h>

namespace pelumbra::ipc {
namespace {

// Builds a frame by hand, so bodies that frame() would never produce can reach the reader; for
// example, the 6-byte body "[1, 2]" gets the header 00 00 00 06.
QByteArray framedBody(const QByteArray &body)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), bytes.data());
    return bytes + body;
}

TEST(Protocol, MessageSurvivesFramingEvenWhenItArrivesByteByByte)
{
    QJsonObject sent = message(QStringLiteral("add"));
    sent.insert(QStringLiteral("links"), QStringLiteral("https://example.org/\u00e9t\u00e9.iso"));
    const QByteArray bytes = frame(sent) + frame(message(QStringLiteral("list")));

    FrameReader reader(kMaxRequestBytes);
    QList<QJsonObject> received;
    // One byte per append makes the reader keep a partial header and a partial body between calls;
    // the inner loop takes every message that became complete with that byte.
    for (const char byte : bytes) {
        reader.append(QByteArray(1, byte));
        while (auto result = reader.next()) {
            ASSERT_TRUE(result->error.isEmpty()) << result->error.toStdString();
            received.append(result->message);
        }
    }
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0], sent);
    EXPECT_EQ(received[1].value(QStringLiteral("type")).toString(), QStringLiteral("list"));
    // Nothing of either frame is left over once both are read.
    EXPECT_EQ(reader.buffered(), 0);
}

TEST(Protocol, MalformedBodiesAreRefusedInWordsAndTheStreamGoesOn)
{
    struct Case
    {
        const char *question;
        QByteArray body;
        const char *wordInError;
    };
    const Case cases[] = {
        {"not JSON at all", "{\"v\": 1, \"type\": ", "JSON object"},
        {"a JSON array", "[1, 2]", "JSON object"},
        {"invalid UTF-8", "{\"v\":1,\"type\":\"\xff\xfe\"}", "JSON object"},
        {"no version", "{\"type\": \"list\"}", "version"},
        {"another version", "{\"v\": 2, \"type\": \"list\"}", "version"},
        {"a version as text", "{\"v\": \"1\", \"type\": \"list\"}", "version"},
        {"no type", "{\"v\": 1}", "type"},
        {"a type that is not text", "{\"v\": 1, \"type\": 7}", "type"},
        {"an empty body", "", "JSON object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        FrameReader reader(kMaxRequestBytes);
        // A valid frame follows each bad body, so the test sees whether the reader skipped exactly
        // the announced length and lost no later message.
        reader.append(framedBody(c.body) + frame(message(QStringLiteral("list"))));
        const auto refused = reader.next();
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->error.contains(QLatin1String(c.wordInError))) << refused->error.toStdString();
        EXPECT_FALSE(refused->fatal);
        const auto following = reader.next();
        ASSERT_TRUE(following);
        EXPECT_TRUE(following->error.isEmpty());
    }
}

TEST(Protocol, OversizedLengthIsRefusedBeforeItsBodyArrives)
{
    FrameReader reader(1024);
    QByteArray header(4, Qt::Uninitialized);
    // The header alone announces more than the 1024-byte limit, so the refusal has to come before
    // any of the body arrives.
    qToBigEndian(quint32(0xFFFFFFFF), header.data());
    reader.append(header); // the announced 4 GiB never come
    const auto refused = reader.next();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->fatal);
    EXPECT_TRUE(refused->error.contains(QLatin1String("1024"))) << refused->error.toStdString();
    // Nothing after it is read as a message.
    reader.append(frame(message(QStringLiteral("list"))));
    // After a fatal refusal the reader yields nothing more, and it drops the bytes appended after
    // it.
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.buffered(), 0);
}

TEST(Protocol, MessageOfExactlyTheLimitIsRead)
{
    QJsonObject big = message(QStringLiteral("add"));
    big.insert(QStringLiteral("pad"), QString());
    // The size of the body with an empty pad, without its 4-byte header; each 'x' then adds one
    // byte, so the padded body comes to exactly 1000.
    const qint64 bare = frame(big).size() - 4;
    big.insert(QStringLiteral("pad"), QString(int(1000 - bare), QLatin1Char('x')));
    const QByteArray bytes = frame(big);
    ASSERT_EQ(bytes.size() - 4, 1000);
    FrameReader exact(1000);
    exact.append(bytes);
    const auto read = exact.next();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->error.isEmpty());
    FrameReader smaller(999);
    smaller.append(bytes);
    // The limit includes its own value: 1000 bytes pass under a limit of 1000, and the same frame
    // is fatal under 999.
    EXPECT_TRUE(smaller.next()->fatal);
}

} // namespace
} // namespace pelumbra::ipc
