/*
 * Tests engineSocketPathIn, which turns a runtime folder and a data folder into a socket path. The
 * tests check that paths are distinct and short, that a missing runtime folder is reported, and
 * that the byte limit holds exactly. At the longest allowed length an EngineServer actually
 * listens and an EngineClient talks to it, so the limit is proved against the real socket and not
 * just the string check.
 */
#include "ipc/engineaddress.h"
#include "ipc/engineclient.h"
#include "ipc/protocol.h"
#include "owner/engineserver.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pelumbra::ipc {
namespace {

// A runtime folder whose socket path comes out at exactly `length` bytes.
QString runtimeFolderFor(int length)
{
    QString error;
    const QString base = test::temporaryHome() + QStringLiteral("/r");
    // Measures the path made from the bare base folder. Each byte added to the folder's name then
    // adds one byte to the socket path.
    const int probe = int(QFile::encodeName(*engineSocketPathIn(base, QStringLiteral("/data"), &error)).size());
    // The '/' takes one byte, so N 'd's give probe + 1 + N bytes: for a probe of 40 and a length
    // of 100, N is 59.
    const QString folder = base + QLatin1Char('/') + QString(length - probe - 1, QLatin1Char('d'));
    QDir().mkpath(folder);
    return folder;
}

TEST(EngineAddress, EachDataFolderHasItsOwnShortPathInTheRuntimeFolder)
{
    QString error;
    // Two users' data folders under one runtime folder must get different socket paths.
    const auto first = engineSocketPathIn(QStringLiteral("/run/user/1000"), QStringLiteral("/home/a/.local/share/Pelumbra"), &error);
    const auto second = engineSocketPathIn(QStringLiteral("/run/user/1000"), QStringLiteral("/home/b/.local/share/Pelumbra"), &error);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->startsWith(QLatin1String("/run/user/1000/pelumbra-")));
    // The socket path stays short however long the data folder's path is.
    EXPECT_LT(first->size(), 60);
    // The same folder written differently is the same owner.
    EXPECT_EQ(engineSocketPathIn(QStringLiteral("/run/user/1000"), QStringLiteral("/home/a/.local/share/Pelumbra/"), &error), first);
}

TEST(EngineAddress, NoRuntimeFolderIsSaidInWords)
{
    QString error;
    // An empty runtime folder gives no path, and the error names the variable to set.
    EXPECT_FALSE(engineSocketPathIn(QString(), QStringLiteral("/data"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("XDG_RUNTIME_DIR"))) << error.toStdString();
}

TEST(EngineAddress, PathOfTheLongestLengthWorksAndOneByteMoreIsRefused)
{
    QString error;
    const auto longest = engineSocketPathIn(runtimeFolderFor(kMaxSocketPathBytes), QStringLiteral("/data"), &error);
    ASSERT_TRUE(longest) << error.toStdString();
    EXPECT_EQ(QFile::encodeName(*longest).size(), kMaxSocketPathBytes);

    // The server answers every message with an "owner" message, which is enough to prove a round
    // trip.
    owner::EngineServer server([](owner::EngineConnection *connection, const QJsonObject &) {
        connection->send(message(QStringLiteral("owner")));
    });
    ASSERT_TRUE(server.listen(*longest)) << server.error().toStdString();
    struct stat status
    {};
    ASSERT_EQ(::stat(QFile::encodeName(*longest).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // The socket file must be readable and writable by its owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u); // this user only
    EngineClient client;
    ASSERT_TRUE(client.connectTo(*longest)) << client.error().toStdString();
    ASSERT_TRUE(client.send(message(QStringLiteral("hello"))));
    std::optional<QJsonObject> answer;
    // Connected before startReading so that an answer read at once is not missed.
    QObject::connect(&client, &EngineClient::messageReceived, [&](const QJsonObject &m) { answer = m; });
    client.startReading();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));

    const auto tooLong = engineSocketPathIn(runtimeFolderFor(kMaxSocketPathBytes + 1), QStringLiteral("/data"), &error);
    EXPECT_FALSE(tooLong);
    // The refusal text must carry the figure 106.
    EXPECT_TRUE(error.contains(QLatin1String("106"))) << error.toStdString();
}

} // namespace
} // namespace pelumbra::ipc
