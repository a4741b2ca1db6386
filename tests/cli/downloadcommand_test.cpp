#include "support/argumentrecorder.h"
#include "support/printers.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

const QString kMessage2 = QStringLiteral("Link sent to your default BitTorrent client. Track its progress there.");
const QString kMessage4 = QStringLiteral(
    "No BitTorrent client was found. Install Transmission or qBittorrent and set it as the default for magnet "
    "links or .torrent files.");
const QString kMessage5 = QStringLiteral("No eD2k client was found. Install aMule, then add the link again.");
const QString kMessage6 = QStringLiteral("Could not open aMule. Check that it is installed correctly.");
const QString kMessage7 = QStringLiteral("Link sent to aMule. Track its progress in aMule.");
const QString kUnsupported =
    QStringLiteral("Supported: HTTP/HTTPS links, magnet links, ed2k links, and .torrent files.");

const QString kMagnet = QStringLiteral(
    "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Debian%2012&tr=udp%3A%2F%2F127.0.0.1%3A6969");
const QString kEd2kLink = QStringLiteral("ed2k://|file|debian.iso|1024|0123456789ABCDEF0123456789ABCDEF|/");

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// pelumbra-cli in a home of its own: its own XDG folders, no system applications, no
// display and no session bus, so only what a test registers can answer.
class DownloadCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "XDG_RUNTIME_DIR"})
            m_environment.remove(QString::fromLatin1(name));
        const auto folder = [this](const char *name, const QString &sub) {
            const QString path = m_home.filePath(sub);
            QDir().mkpath(path);
            m_environment.insert(QString::fromLatin1(name), path);
        };
        folder("HOME", QStringLiteral("."));
        folder("XDG_DATA_HOME", QStringLiteral(".local/share"));
        folder("XDG_CONFIG_HOME", QStringLiteral(".config"));
        folder("XDG_CACHE_HOME", QStringLiteral(".cache"));
        folder("XDG_STATE_HOME", QStringLiteral(".local/state"));
        folder("XDG_DATA_DIRS", QStringLiteral("system/share"));
        folder("XDG_CONFIG_DIRS", QStringLiteral("system/etc"));
        // The socket for other Pelumbra programs goes to a private runtime folder of this home.
        folder("XDG_RUNTIME_DIR", QStringLiteral("run"));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                             QStringLiteral("unix:path=") + m_home.filePath(QStringLiteral("no-session-bus")));
        m_environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    }

    QString dataHome() const { return m_home.filePath(QStringLiteral(".local/share")); }
    QString home() const { return m_home.path(); }

    // The eD2k client's system location would be used before ours.
    static bool systemAMuleInstalled() { return QFileInfo::exists(QStringLiteral("/usr/bin/amule")); }

    bool registerHandler(const test::TestHandler &handler, const QString &mimeType) const
    {
        return handler.registerFor(mimeType, m_environment);
    }

    CliRun run(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(home());
        process.start(QStringLiteral(PELUMBRA_CLI_PATH), arguments);
        process.closeWriteChannel();
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "pelumbra-cli did not finish";
            return {};
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(process.readAllStandardError()).trimmed()};
    }

private:
    QTemporaryDir m_home{test::temporaryHome() + QStringLiteral("/cli-home-XXXXXX")};
    QProcessEnvironment m_environment;
};

TEST_F(DownloadCommand, MagnetLinkReachesTheDefaultHandlerAsItsOnlyArgument)
{
    const test::TestHandler handler(dataHome());
    ASSERT_TRUE(registerHandler(handler, QStringLiteral("x-scheme-handler/magnet")));

    const CliRun result = run({kMagnet});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, kMessage2);
    EXPECT_EQ(result.err, QString());
    EXPECT_EQ(handler.recorder().waitForArguments(), QStringList{kMagnet});
}

TEST_F(DownloadCommand, LocalTorrentFileReachesTheApplicationForTorrents)
{
    const test::TestHandler handler(dataHome());
    ASSERT_TRUE(registerHandler(handler, QStringLiteral("application/x-bittorrent")));
    const QString torrent = home() + QStringLiteral("/My Files/debian 12.torrent");
    QDir().mkpath(QFileInfo(torrent).absolutePath());
    QFile file(torrent);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const CliRun result = run({torrent});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, kMessage2);
    // GIO gives a local file to a "%u" handler as its path.
    const std::optional<QStringList> received = handler.recorder().waitForArguments();
    ASSERT_TRUE(received);
    ASSERT_EQ(received->size(), 1);
    EXPECT_TRUE(received->first() == torrent
                || received->first() == QUrl::fromLocalFile(torrent).toString(QUrl::FullyEncoded))
        << received->first().toStdString();
}

TEST_F(DownloadCommand, NoClientAndRefusedLinksAreReported)
{
    struct Case
    {
        const char *question;
        QString link;
        int exitCode;
        QString error;
    };
    const Case kCases[] = {
        {"no BitTorrent client registered", kMagnet, 1, kMessage4},
        {"no eD2k client anywhere", kEd2kLink, 1, kMessage5},
        {"a link that is not supported", QStringLiteral("ftp://127.0.0.1/a.zip"), 2, kUnsupported},
    };
    if (systemAMuleInstalled())
        GTEST_SKIP() << "an eD2k client is installed at the system location";
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        const CliRun result = run({c.link});
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(result.out, QString());
    }
}

TEST_F(DownloadCommand, Ed2kLinkStartsTheClientInTheHomeFolderAndWaitsForIt)
{
    if (systemAMuleInstalled())
        GTEST_SKIP() << "an eD2k client is installed at the system location";
    const test::ArgumentRecorder amule(home() + QStringLiteral("/.local/bin/amule"));

    const CliRun result = run({kEd2kLink});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, kMessage7);
    EXPECT_EQ(amule.waitForArguments(), QStringList{kEd2kLink});
}

TEST_F(DownloadCommand, Ed2kClientThatCannotStartIsReported)
{
    if (systemAMuleInstalled())
        GTEST_SKIP() << "an eD2k client is installed at the system location";
    const test::ArgumentRecorder amule(home() + QStringLiteral("/.local/bin/amule"), /*executable=*/false);

    const CliRun result = run({kEd2kLink});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, kMessage6);
    EXPECT_FALSE(amule.wasRun());
}

TEST_F(DownloadCommand, SeveralLinksReportEachAndTheWorstOutcomeDecides)
{
    const test::TestHandler handler(dataHome());
    ASSERT_TRUE(registerHandler(handler, QStringLiteral("x-scheme-handler/magnet")));

    const CliRun result = run({kMagnet, QStringLiteral("not a link")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, kMessage2);
    EXPECT_EQ(result.err, kUnsupported);
}

TEST_F(DownloadCommand, OptionsAndEmptyCommandLinesAreUsageErrors)
{
    const QStringList kArgumentLists[] = {{QStringLiteral("--frobnicate")}, {QStringLiteral("-x"), kMagnet}, {}};
    for (const QStringList &arguments : kArgumentLists) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.err.isEmpty());
    }
    // After "--" everything is a link, even one that looks like an option.
    const CliRun result = run({QStringLiteral("--"), QStringLiteral("-not-an-option")});
    EXPECT_EQ(result.err, kUnsupported);
}

} // namespace
} // namespace pelumbra
