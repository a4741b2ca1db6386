// pelumbra-cli as the client of another pelumbra-cli that owns the engine of the same data
// folder: the links go to the owner, the client follows them.
#include "support/printers.h"
#include "support/programhome.h"
#include "support/scriptedserver.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace pelumbra::test {
namespace {

constexpr int kWaitMs = 60000;
const QString kCli = QStringLiteral(PELUMBRA_CLI_PATH);

class CliClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The slow file dribbles out over a few seconds, so its owner is still running.
        server.serve("/slow.bin", ServedFile{.content = QByteArray(400'000, 's'), .dripBytes = 8192, .dripDelayMs = 60});
        server.serve("/quick.bin", ServedFile{QByteArray(50'000, 'q')});
    }

    // The owner: a pelumbra-cli downloading the slow file, caught once its transfer runs.
    void startOwner(QProcess &owner)
    {
        home.start(owner, kCli, {QStringLiteral("-d"), downloads(), server.url("/slow.bin").toString()});
        ASSERT_TRUE(server.waitForRequests(2, kWaitMs)); // the probe, then the span
    }

    static QString finish(QProcess &process)
    {
        if (!process.waitForFinished(kWaitMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "pelumbra-cli did not finish";
        }
        return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    }

    QString downloads() const { return home.path(QStringLiteral("out")); }

    ScriptedServer server;
    ProgramHome home;
};

TEST_F(CliClient, LinksGoToTheRunningOwnerAndTheClientFollowsThemToTheEnd)
{
    QProcess owner;
    startOwner(owner);

    const ProgramHome::Run listed = home.run(kCli, {QStringLiteral("--list")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(QLatin1String("slow.bin"))) << listed.out.toStdString();

    const ProgramHome::Run followed = home.run(kCli, {server.url("/quick.bin").toString()});
    EXPECT_EQ(followed.exitCode, 0) << followed.err.toStdString();
    EXPECT_TRUE(followed.out.contains(QStringLiteral("process %1").arg(owner.processId()))) << followed.out.toStdString();
    EXPECT_TRUE(followed.out.contains(QLatin1String("Completed:"))) << followed.out.toStdString();
    EXPECT_EQ(QFile(QDir(downloads()).filePath(QStringLiteral("quick.bin"))).size(), 50'000);

    const QString ownerOutput = finish(owner);
    EXPECT_EQ(owner.exitCode(), 0) << ownerOutput.toStdString();
    EXPECT_EQ(QFile(QDir(downloads()).filePath(QStringLiteral("slow.bin"))).size(), 400'000);
}

TEST_F(CliClient, CtrlCStopsFollowingOnlyAndTheTransferGoesOn)
{
    QProcess owner;
    startOwner(owner);
    QProcess client;
    home.start(client, kCli, {server.url("/slow.bin?again").toString()});
    ASSERT_TRUE(server.waitForRequests(4, kWaitMs)); // the client's link is being downloaded
    ::kill(pid_t(client.processId()), SIGINT);
    const QString said = finish(client);
    EXPECT_EQ(client.exitCode(), 130) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("go on"))) << said.toStdString();

    finish(owner);
    EXPECT_EQ(owner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(owner.exitCode(), 0);
    EXPECT_EQ(QDir(downloads()).entryList(QDir::Files).size(), 2) << "both transfers completed in the owner";
}

TEST_F(CliClient, ChoicesGoWithTheLinkButTheRunningProgramsFileCountStays)
{
    QProcess owner;
    startOwner(owner);
    const ProgramHome::Run refused = home.run(kCli, {QStringLiteral("-j"), QStringLiteral("2"), server.url("/quick.bin").toString()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QLatin1String("own settings"))) << refused.err.toStdString();

    const QString other = home.path(QStringLiteral("other"));
    const ProgramHome::Run chosen = home.run(kCli, {QStringLiteral("-c3"), QStringLiteral("-d"), other, QStringLiteral("-o"), QStringLiteral("named.bin"), server.url("/quick.bin").toString()});
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    EXPECT_EQ(QFile(QDir(other).filePath(QStringLiteral("named.bin"))).size(), 50'000);
    finish(owner);
}

// What the link's requests carry goes with it: the owner sends it, the client reads the
// cookies file.
TEST_F(CliClient, HeadersAndCookiesTravelWithTheLinkToTheOwner)
{
    QProcess owner;
    startOwner(owner);
    const QString cookies = home.path(QStringLiteral("cookies.txt"));
    QFile file(cookies);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\tclient-read\n");
    file.close();
    const ProgramHome::Run handed = home.run(kCli, {QStringLiteral("--header"), QStringLiteral("X-Token: t-42"), QStringLiteral("--referer"), QStringLiteral("http://127.0.0.1/from"), QStringLiteral("--load-cookies"), cookies, server.url("/quick.bin?site").toString()});
    EXPECT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    EXPECT_FALSE((handed.out + handed.err).contains(QLatin1String("client-read")));
    int seen = 0;
    for (const ReceivedRequest &request : server.requests()) {
        if (!request.target.startsWith("/quick.bin?site"))
            continue;
        ++seen;
        EXPECT_EQ(request.header("X-Token"), QByteArray("t-42"));
        EXPECT_EQ(request.header("Referer"), QByteArray("http://127.0.0.1/from"));
        EXPECT_EQ(request.header("Cookie"), QByteArray("sid=client-read"));
    }
    EXPECT_GE(seen, 2); // the probe and the span
    finish(owner);
}

} // namespace
} // namespace pelumbra::test
