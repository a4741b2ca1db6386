/*
 * Checks that the command hands links it does not download itself to other programs and reports
 * the result: magnet links and .torrent files go to the handler a test registers for their MIME
 * type in an isolated home, ed2k links to an eD2k client executable placed in that home's local
 * bin folder. Each test runs the command through CliHome, compares trimmed output with the exact
 * message strings, then checks what the handler or recorder received. Links that are not
 * supported, unknown options and an empty command line must end in status 2. Tests that need the
 * eD2k client to be missing skip when one sits at the system location, since it would be found
 * first.
 */
#include "clirunner.h"
#include "support/argumentrecorder.h"
#include "support/printers.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

// Each message is compared in full with what the command prints, so any change of wording must be
// made here too.
const QString kMessage2 = QStringLiteral("Link sent to your default BitTorrent client. Track its progress there.");
const QString kMessage4 = QStringLiteral(
    "No BitTorrent client was found. Install Transmission or qBittorrent and set it as the default for magnet "
    "links or .torrent files.");
const QString kMessage5 = QStringLiteral("No eD2k client was found. Install aMule, then add the link again.");
const QString kMessage6 = QStringLiteral("Could not open aMule. Check that it is installed correctly.");
const QString kMessage7 = QStringLiteral("Link sent to aMule. Track its progress in aMule.");
const QString kUnsupported = QStringLiteral("Supported: HTTP/HTTPS links, magnet links, ed2k links, and .torrent files.");

// Passed to the handler and compared with what it received, so the link must arrive exactly as
// given, escapes included.
const QString kMagnet = QStringLiteral(
    "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Debian%2012&tr=udp%3A%2F%2F127.0.0.1%3A6969");
const QString kEd2kLink = QStringLiteral("ed2k://|file|debian.iso|1024|0123456789ABCDEF0123456789ABCDEF|/");

// The command in a home of its own: only what a test registers there can answer.
class DownloadCommand : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    QString dataHome() const { return m_home.dataHome(); }
    QString home() const { return m_home.path(); }

    // The eD2k client's system location would be used before ours.
    static bool systemAMuleInstalled() { return QFileInfo::exists(QStringLiteral("/usr/bin/amule")); }

    // Registers the handler in the home's own environment, so only this home's command sees it.
    bool registerHandler(const test::TestHandler &handler, const QString &mimeType) const
    {
        return handler.registerFor(mimeType, m_home.environment());
    }

    // What the command wrote, without the final line break.
    test::CliResult run(const QStringList &arguments) const
    {
        // Output is trimmed, so the comparisons ignore the final line break.
        test::CliResult result = m_home.run(arguments);
        result.out = result.out.trimmed();
        result.err = result.err.trimmed();
        return result;
    }

private:
    test::CliHome m_home;
};

TEST_F(DownloadCommand, MagnetLinkReachesTheDefaultHandlerAsItsOnlyArgument)
{
    const test::TestHandler handler(dataHome());
    ASSERT_TRUE(registerHandler(handler, QStringLiteral("x-scheme-handler/magnet")));

    const test::CliResult result = run({kMagnet});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, kMessage2);
    EXPECT_EQ(result.err, QString());
    // The handler must receive the magnet link as its only argument.
    EXPECT_EQ(handler.recorder().waitForArguments(), QStringList{kMagnet});
}

TEST_F(DownloadCommand, LocalTorrentFileReachesTheApplicationForTorrents)
{
    const test::TestHandler handler(dataHome());
    ASSERT_TRUE(registerHandler(handler, QStringLiteral("application/x-bittorrent")));
    // A path with spaces in both folder and file name must reach the handler intact.
    const QString torrent = home() + QStringLiteral("/My Files/debian 12.torrent");
    QDir().mkpath(QFileInfo(torrent).absolutePath());
    QFile file(torrent);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough: only where the file is sent is checked, not its content.
    file.close();

    const test::CliResult result = run({torrent});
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
    // A missing client ends with status 1, a link that is not supported with status 2.
    const Case kCases[] = {
        {"no BitTorrent client registered", kMagnet, 1, kMessage4},
        {"no eD2k client anywhere", kEd2kLink, 1, kMessage5},
        {"a link that is not supported", QStringLiteral("ftp://127.0.0.1/a.zip"), 2, kUnsupported},
    };
    if (systemAMuleInstalled())
        GTEST_SKIP() << "an eD2k client is installed at the system location";
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        const test::CliResult result = run({c.link});
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Standard error starts with the link, then ": ", then the message.
        EXPECT_EQ(result.err, c.link + QStringLiteral(": ") + c.error) << "the message names the link";
        EXPECT_EQ(result.out, QString());
    }
}

TEST_F(DownloadCommand, Ed2kLinkStartsTheClientInTheHomeFolderAndWaitsForIt)
{
    if (systemAMuleInstalled())
        GTEST_SKIP() << "an eD2k client is installed at the system location";
    // Records the arguments the eD2k client is started with, placed under the home's local bin
    // folder.
    const test::ArgumentRecorder amule(home() + QStringLiteral("/.local/bin/amule"));

    const test::CliResult result = run({kEd2kLink});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, kMessage7);
    // The client must get the ed2k link as its only argument.
    EXPECT_EQ(amule.waitForArguments(), QStringList{kEd2kLink});
}

TEST_F(DownloadCommand, Ed2kClientThatCannotStartIsReported)
{
    if (systemAMuleInstalled())
        GTEST_SKIP() << "an eD2k client is installed at the system location";
    // The client file exists but cannot be executed, so starting it fails.
    const test::ArgumentRecorder amule(home() + QStringLiteral("/.local/bin/amule"), /*executable=*/false);

    const test::CliResult result = run({kEd2kLink});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, kEd2kLink + QStringLiteral(": ") + kMessage6);
    // The recorder must show the client was never run.
    EXPECT_FALSE(amule.wasRun());
}

TEST_F(DownloadCommand, SeveralLinksReportEachAndTheWorstOutcomeDecides)
{
    const test::TestHandler handler(dataHome());
    ASSERT_TRUE(registerHandler(handler, QStringLiteral("x-scheme-handler/magnet")));

    const test::CliResult result = run({kMagnet, QStringLiteral("not a link")});
    // One link handed off and one refused: the refused one's status 2 decides the exit status.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, kMessage2);
    EXPECT_EQ(result.err, QStringLiteral("not a link: ") + kUnsupported);
}

TEST_F(DownloadCommand, OptionsAndEmptyCommandLinesAreUsageErrors)
{
    // An unknown long option, an unknown short option before a valid link, and no arguments at
    // all.
    const QStringList kArgumentLists[] = {{QStringLiteral("--frobnicate")}, {QStringLiteral("-x"), kMagnet}, {}};
    for (const QStringList &arguments : kArgumentLists) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const test::CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.err.isEmpty());
    }
    // After "--" everything is a link, even one that looks like an option.
    const test::CliResult result = run({QStringLiteral("--"), QStringLiteral("-not-an-option")});
    // The text after "--" is treated as a link and refused as unsupported, not as an unknown
    // option.
    EXPECT_EQ(result.err, QStringLiteral("-not-an-option: ") + kUnsupported);
}

} // namespace
} // namespace pelumbra
