// pelumbra-native-host as the browsers start it: framed messages on stdin and stdout.
#include "nativehost/callerpolicy.h"
#include "support/programhome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <csignal>

namespace pelumbra::nativehost {
namespace {

// Up to 30 s for each process wait.
constexpr int kWaitMs = 30000;
// The built host program's path comes from a macro.
const QString kHost = QStringLiteral(PELUMBRA_NATIVE_HOST_PATH);

// Frames a message as a 32-bit length copied from memory in native byte order, then the body: a
// 10-byte body becomes 14 bytes.
QByteArray framed(const QByteArray &body)
{
    const std::uint32_t length = std::uint32_t(body.size());
    return QByteArray(reinterpret_cast<const char *>(&length), sizeof length) + body;
}

QByteArray framed(const QJsonObject &message)
{
    return framed(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// Reads every answer the host wrote until it ended.
QList<QJsonObject> answers(QProcess &host)
{
    // Closing stdin signals the end of input so the host can finish and waitForFinished can
    // return.
    host.closeWriteChannel();
    EXPECT_TRUE(host.waitForFinished(kWaitMs));
    QByteArray bytes = host.readAllStandardOutput();
    QList<QJsonObject> result;
    // Splits stdout into frames: read a 4-byte length, parse that many bytes as JSON, drop 4 plus
    // length. Fewer than 4 bytes left over stays in bytes and fails the check below.
    while (bytes.size() >= 4) {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.constData(), 4);
        result.append(QJsonDocument::fromJson(bytes.mid(4, length)).object());
        bytes.remove(0, 4 + length);
    }
    EXPECT_TRUE(bytes.isEmpty()) << "nothing but framed messages on stdout";
    return result;
}

class NativeHost : public ::testing::Test
{
protected:
    // Started through ProgramHome, so the host runs inside the test's own home and environment.
    void startHost(QProcess &host, const QStringList &arguments)
    {
        home.start(host, kHost, arguments);
    }
    // The smallest download request: a type and a url.
    static QJsonObject download(const QString &url)
    {
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("download")}, {QStringLiteral("url"), url}};
    }
    test::ProgramHome home;
};

// A Chromium caller passes its origin as the one argument; a Firefox caller passes the manifest
// path and the add-on id. Any other caller, or none, must get a single refusal.
TEST_F(NativeHost, RefusesCallersOtherThanOurExtension)
{
    struct Case
    {
        const char *question;
        QStringList arguments;
    };
    const Case cases[] = {
        {"another Chromium extension", {QStringLiteral("chrome-extension://abcdefghijklmnopabcdefghijklmnop/")}},
        {"another Firefox add-on", {QStringLiteral("/x/org.pelumbra.native_host.json"), QStringLiteral("evil@example.org")}},
        {"no caller at all", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        QProcess host;
        startHost(host, c.arguments);
        // A request is still sent, so the refusal comes back as one framed answer.
        host.write(framed(download(QStringLiteral("http://127.0.0.1:1/a.bin"))));
        const QList<QJsonObject> said = answers(host);
        ASSERT_EQ(said.size(), 1);
        EXPECT_FALSE(said.first().value(QStringLiteral("ok")).toBool());
        EXPECT_TRUE(said.first().value(QStringLiteral("error")).toString().contains(QLatin1String("does not take requests")));
    }
}

TEST_F(NativeHost, MessagesItCannotUseAreAnsweredInWords)
{
    QProcess host;
    startHost(host, {chromiumOrigin()});
    // Five messages the host cannot use: broken JSON, a "shutdown" message, a blob link, a data
    // link, and cookies that are a number. Each is answered with ok false and a non-empty error,
    // and the host still exits with 0.
    host.write(framed(QByteArray("{not json")));
    host.write(framed(QJsonObject{{QStringLiteral("type"), QStringLiteral("shutdown")}}));
    host.write(framed(download(QStringLiteral("blob:https://example.org/1234"))));
    host.write(framed(download(QStringLiteral("data:text/plain,hi"))));
    QJsonObject badCookies = download(QStringLiteral("http://127.0.0.1:1/a.bin"));
    badCookies.insert(QStringLiteral("cookies"), 42);
    host.write(framed(badCookies));
    const QList<QJsonObject> said = answers(host);
    ASSERT_EQ(said.size(), 5);
    for (const QJsonObject &answer : said) {
        EXPECT_FALSE(answer.value(QStringLiteral("ok")).toBool());
        EXPECT_FALSE(answer.value(QStringLiteral("error")).toString().isEmpty());
    }
    // said[2] answers the blob link, whose error says the browser keeps that data.
    EXPECT_TRUE(said[2].value(QStringLiteral("error")).toString().contains(QLatin1String("browser keeps")));
    EXPECT_EQ(host.exitCode(), 0);
}

TEST_F(NativeHost, LengthOverTheLimitEndsTheHost)
{
    QProcess host;
    startHost(host, {chromiumOrigin()});
    // 64 << 20 is 67108864 bytes, a length claimed with no body after it. Unlike the messages
    // above, this ends the host with exit code 1 after a "too long" answer.
    const std::uint32_t length = 64u << 20;
    host.write(QByteArray(reinterpret_cast<const char *>(&length), 4));
    const QList<QJsonObject> said = answers(host);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().value(QStringLiteral("error")).toString().contains(QLatin1String("too long")));
    EXPECT_EQ(host.exitCode(), 1);
}

TEST_F(NativeHost, RunningEngineGetsTheLinkFromFirefoxAndChromium)
{
    QProcess owner;
    // The peer helper is started first and its first line must start with "owner", so the host
    // requests find an engine already running.
    home.start(owner, QStringLiteral(PELUMBRA_IPC_PEER_PATH), {});
    ASSERT_TRUE(owner.waitForReadyRead(kWaitMs));
    ASSERT_TRUE(owner.readLine().startsWith("owner"));

    // The same link is sent once in the Chromium form and once in the Firefox form.
    for (const QStringList &arguments : {QStringList{chromiumOrigin()},
                                         QStringList{QStringLiteral("/usr/lib/mozilla/native-messaging-hosts/org.pelumbra.native_host.json"),
                                                     QLatin1String(kFirefoxAddonId)}}) {
        QProcess host;
        startHost(host, arguments);
        host.write(framed(download(QStringLiteral("http://127.0.0.1:1/from-browser.bin"))));
        const QList<QJsonObject> said = answers(host);
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said.first().value(QStringLiteral("ok")).toBool());
    }
    // The name the browser chose for the file is kept; of a path, its last part.
    QJsonObject named = download(QStringLiteral("http://127.0.0.1:1/report?id=7"));
    // Only the last part of the path, "Report 2026.pdf", is expected, not a name taken from the
    // URL.
    named.insert(QStringLiteral("filename"), QStringLiteral("/home/someone/Downloads/Report 2026.pdf"));
    QProcess host;
    startHost(host, {chromiumOrigin()});
    host.write(framed(named));
    ASSERT_EQ(answers(host).value(0).value(QStringLiteral("ok")), QJsonValue(true));

    // One transfer from each browser, each with a file of its own.
    const test::ProgramHome::Run list = home.run(QStringLiteral(PELUMBRA_CLI_PATH), {QStringLiteral("--list"), QStringLiteral("--json")});
    QSet<QString> names;
    for (const QJsonValue &record : QJsonDocument::fromJson(list.out.toUtf8()).array())
        names.insert(record.toObject().value(QStringLiteral("fileName")).toString());
    // The same link twice gives "from-browser.bin" and then "from-browser (2).bin".
    EXPECT_EQ(names, (QSet<QString>{QStringLiteral("from-browser.bin"), QStringLiteral("from-browser (2).bin"), QStringLiteral("Report 2026.pdf")}))
        << list.out.toStdString();
    // The owner is killed so no engine outlives the test.
    owner.kill();
    owner.waitForFinished();
}

TEST_F(NativeHost, StartsTheApplicationWhenNoEngineRuns)
{
    // Offscreen platform, so the application can start without a display.
    home.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess host;
    startHost(host, {chromiumOrigin()});
    host.write(framed(download(QStringLiteral("http://127.0.0.1:1/started.bin"))));
    const QList<QJsonObject> said = answers(host);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().value(QStringLiteral("ok")).toBool()) << said.first().value(QStringLiteral("error")).toString().toStdString();

    // The application now owns the engine: ask it, then end it.
    const test::ProgramHome::Run peer = home.run(QStringLiteral(PELUMBRA_IPC_PEER_PATH), {QStringLiteral("--ask")});
    ASSERT_TRUE(peer.out.startsWith(QLatin1String("client "))) << peer.out.toStdString();
    // --ask prints "client <pid>"; mid(7) skips the seven characters of "client " to reach the pid
    // that is signalled below.
    const qint64 application = peer.out.mid(7).trimmed().toLongLong();
    const test::ProgramHome::Run list = home.run(QStringLiteral(PELUMBRA_CLI_PATH), {QStringLiteral("--list")});
    EXPECT_TRUE(list.out.contains(QLatin1String("started.bin"))) << list.out.toStdString();
    ::kill(pid_t(application), SIGTERM);
}

} // namespace
} // namespace pelumbra::nativehost
