// How pelumbra-cli reads its command line, run as a real process: the forms getopt accepts,
// and every usage error exits with 2 and names what is wrong.
#include "clirunner.h"
#include "support/printers.h"
#include "support/scriptedserver.h"

#include <gtest/gtest.h>

namespace pelumbra::test {
namespace {

// Each test gets a fresh home and a local server that serves 1000 bytes at /f.bin.
class CommandLineParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before any command runs in a home that could not be created.
        ASSERT_TRUE(home.isValid());
        ServedFile file;
        file.content = QByteArray(1000, 'x');
        server.serve("/f.bin", file);
    }
    QString link() const { return server.url("/f.bin").toString(); }

    CliHome home;
    ScriptedServer server;
};

TEST_F(CommandLineParsing, UsageErrorsNameTheirCauseAndExitWithTwo)
{
    const QString url = link();
    struct Case
    {
        const char *question;
        QStringList arguments;
        const char *message; // a part of the message on stderr
    };
    // Each message is a substring of stderr. The cases cover glued and separate values, missing
    // values, misplaced options and wrong argument counts for each subcommand.
    const Case cases[] = {
        {"too few connections", {"-c", "1", url}, "--connections must be a whole number from 2 to 64, not “1”."},
        {"too many connections, value glued", {"-c100", url}, "from 2 to 64, not “100”"},
        {"not a number", {"--connections=abc", url}, "from 2 to 64, not “abc”"},
        {"too many files at once", {"-j", "10", url}, "--max-files must be a whole number from 1 to 4"},
        {"split size out of range", {"--min-split-mb", "99", url}, "--min-split-mb must be a whole number from 1 to 10"},
        {"retries out of range", {"--retries", "99", url}, "--retries must be a whole number from 0 to 20"},
        {"an option without its value", {url, "-c"}, "-c"},
        {"a path as the output name", {"-o", "sub/name.bin", url}, "without “/”"},
        {"an output name for two links", {"-o", "name.bin", url, url}, "one link, but 2 links were given"},
        {"an output name with --resume", {"--resume", "-oname.bin"}, "cannot go with --resume"},
        {"an unknown long option", {url, "--frobnicate"}, "Unknown option “--frobnicate”"},
        {"an unknown short option", {"-x", url}, "Unknown option “-x”"},
        {"nothing to do", {}, "No link given"},
        {"--json without --list", {"--json", url}, "--json does not apply here"},
        {"--delete-files with --list", {"--list", "--delete-files"}, "--delete-files does not apply here"},
        {"a download option with remove", {"remove", "-c4", "6F1C"}, "--connections does not apply here"},
        {"--list with an argument", {"--list", "extra"}, "--list takes no arguments, not “extra”."},
        {"remove without ids", {"remove"}, "remove needs the id"},
        {"clear with an argument", {"clear", "all"}, "clear takes no arguments"},
        {"an input file that is not there", {"-i", "/nonexistent/links.txt"}, "“/nonexistent/links.txt” could not be read"},
        {"after -- an option is a link, and the refused link is named", {"--", "-c5"}, "-c5: Supported: HTTP/HTTPS"},
    };
    // Every case runs the program afresh in the same home, so a case that wrongly started a
    // download would show in the checks after the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        const CliResult result = home.run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        // Usage errors write nothing to stdout.
        EXPECT_EQ(result.out, QString());
    }
    // No request reached the server, so every case was refused before any download began.
    EXPECT_EQ(server.requestCount(), 0);
    // No transfer was recorded either.
    EXPECT_TRUE(home.list().isEmpty());
}

TEST_F(CommandLineParsing, UsageErrorsInTheInterfaceLanguage)
{
    // The interface language is read from the preferences file, so errors come out translated but
    // keep the same exit code.
    home.setPreference(QStringLiteral("Oriskel.language"), QStringLiteral("zh-Hans"));
    const CliResult range = home.run({QStringLiteral("-c"), QStringLiteral("1"), link()});
    EXPECT_EQ(range.exitCode, 2);
    EXPECT_EQ(range.err, QString::fromUtf8("--connections 必须是 2 到 64 之间的整数，而不是“1”。\n"));
    // An unknown id is also a usage error with exit 2, here in the chosen language. The home's
    // list is empty, so any id is unknown.
    const CliResult id = home.run({QStringLiteral("remove"), QStringLiteral("ffff")});
    EXPECT_EQ(id.exitCode, 2);
    EXPECT_EQ(id.err, QString::fromUtf8("没有 ID 为“ffff”的下载任务。请参阅 pelumbra-cli --list。\n"));
}

TEST_F(CommandLineParsing, OptionsParseLikeGetopt)
{
    const QString url = link();
    // The folder name holds a space, to show that it travels as one argument in every form.
    const QString folder = home.path() + QStringLiteral("/in here");
    struct Case
    {
        const char *question;
        QStringList arguments;
        qint64 connections;
    };
    // Each form must reach the same download with its connection count and folder, and the
    // download must complete.
    const Case cases[] = {
        {"value glued to the short option", {"-c16", "-d", folder, url}, 16},
        {"value after the short option", {"-c", "5", "-d", folder, url}, 5},
        {"long option with =", {"--connections=7", "--output-dir=" + folder, url}, 7},
        {"long option and value apart", {"--connections", "9", "--output-dir", folder, url}, 9},
        {"options after the link, folder glued", {url, "-d" + folder, "-c3"}, 3},
        {"short options bundled", {"-qc4", "-d", folder, url}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        const CliResult result = home.run(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // An ASSERT inside the loop ends the test at the first run that recorded nothing.
        ASSERT_FALSE(home.list().isEmpty());
        EXPECT_EQ(home.list().first().connectionCount, c.connections);
        EXPECT_EQ(home.list().first().destinationFolder, folder);
        EXPECT_EQ(home.list().first().status, TransferStatus::Completed);
    }
}

TEST_F(CommandLineParsing, HelpAndVersionAnywhere)
{
    const QString url = link();
    // -V wins wherever it stands, even after a link or another option.
    for (const QStringList &arguments : {QStringList{url, "--version"}, QStringList{"-V"}, QStringList{"-c", "4", "-V"}}) {
        const CliResult result = home.run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        // The version text comes from the build's PELUMBRA_VERSION definition.
        EXPECT_EQ(result.out, QStringLiteral("pelumbra-cli " PELUMBRA_VERSION "\n"));
    }
    // Help is also accepted after a link and after the remove subcommand.
    for (const QStringList &arguments : {QStringList{"-h"}, QStringList{url, "--help"}, QStringList{"remove", "-h"}}) {
        const CliResult result = home.run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.out.startsWith(QStringLiteral("Usage: pelumbra-cli"))) << result.out.toStdString();
        // Short enough for one screen, and it lists the exit statuses.
        // Short: the manual page has the rest (the transfer and network options take four lines).
        EXPECT_LE(result.out.count(QLatin1Char('\n')), 50);
        EXPECT_TRUE(result.out.contains(QStringLiteral("4 network error, 5 server refused, 6 disk error")));
    }
    // Neither help nor version starts a download.
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
} // namespace pelumbra::test
