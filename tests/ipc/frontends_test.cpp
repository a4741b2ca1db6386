// The desktop application and pelumbra-cli as owner and clients of one data folder's engine.
#include "support/programhome.h"
#include "support/scriptedserver.h"

#include <QTest>

#include <gtest/gtest.h>

namespace pelumbra::test {
namespace {

// Long enough for processes that start a GUI or run a whole download.
constexpr int kWaitMs = 30000;

class FrontEnds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The offscreen platform lets the desktop application start without a display.
        home.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        server.serve("/file.bin", ServedFile{QByteArray(300'000, 'f')});
        // 8192 bytes every 80 ms makes the 300 000 bytes take about 37 steps, roughly three
        // seconds, so the command stays the owner long enough for the next test.
        server.serve("/slow.bin", ServedFile{.content = QByteArray(300'000, 's'), .dripBytes = 8192, .dripDelayMs = 80});
    }

    // The pid of the process that owns the engine now, as a client is told.
    qint64 ownerPid() const
    {
        const ProgramHome::Run peer = home.run(QStringLiteral(PELUMBRA_IPC_PEER_PATH), {QStringLiteral("--ask")});
        // mid(7) skips "client ", leaving the pid. Any other answer gives -1, which matches no
        // process.
        return peer.out.startsWith(QLatin1String("client ")) ? peer.out.mid(7).trimmed().toLongLong() : -1;
    }
    static void stop(QProcess &process)
    {
        process.terminate();
        // Ends the process by force if it has not quit within the wait.
        if (!process.waitForFinished(kWaitMs))
            process.kill();
    }

    ScriptedServer server;
    ProgramHome home;
    const QString app = QStringLiteral(PELUMBRA_APP_PATH);
    const QString cli = QStringLiteral(PELUMBRA_CLI_PATH);
};

TEST_F(FrontEnds, WithoutADisplayTheApplicationSaysSoInOneLine)
{
    // With no platform plugin and no display variable, the application cannot open a window.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        home.environment.remove(QLatin1String(name));
    const ProgramHome::Run result = home.run(app, {});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    // The message is exactly one line, and it names pelumbra-cli.
    EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QLatin1String("pelumbra-cli"))) << result.err.toStdString();
}

TEST_F(FrontEnds, SecondStartOfTheApplicationHandsItsLinksToTheFirstAndExits)
{
    QProcess first;
    home.start(first, app, {});
    // The application is first known to own the engine before a second copy starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerPid() == first.processId(); }, kWaitMs));

    // The second copy passes its link to the owner and must exit with 0.
    const ProgramHome::Run second = home.run(app, {server.url("/file.bin").toString()});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The cli, run as a client, must see the handed-over link in the owner's list.
    const ProgramHome::Run list = home.run(cli, {QStringLiteral("--list")});
    EXPECT_TRUE(list.out.contains(QLatin1String("file.bin"))) << list.out.toStdString() << list.err.toStdString();
    stop(first);
}

TEST_F(FrontEnds, ApplicationStartedWhileTheCommandRunsWaitsAndThenTakesOver)
{
    QProcess command;
    home.start(command, cli, {QStringLiteral("-d"), home.path(QStringLiteral("out")), server.url("/slow.bin").toString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerPid() == command.processId(); }, kWaitMs));

    QProcess application;
    home.start(application, app, {});
    // The application does not exit while the command owns the engine. It is still running after
    // 1.5 s.
    EXPECT_FALSE(application.waitForFinished(1500)) << "the application waits instead of ending";
    ASSERT_TRUE(command.waitForFinished(kWaitMs));
    EXPECT_EQ(command.exitCode(), 0);
    // Once the command has finished, the waiting application becomes the owner.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ownerPid() == application.processId(); }, kWaitMs));
    stop(application);
}

} // namespace
} // namespace pelumbra::test
