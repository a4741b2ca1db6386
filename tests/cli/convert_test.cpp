/*
 * Runs the convert subcommand in a fresh home and checks its contract. Only the converted link
 * goes to stdout, and a message goes to stderr. The exit code is 0 on success, 1 when nothing
 * converts, and 2 for a wrong argument count. Messages appear in the chosen interface language,
 * and no data folder is created.
 */
#include "clirunner.h"
#include "platform/language.h"
#include "support/printers.h"

#include <QDir>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

// The command in a home of its own, English unless a test chooses the language.
class ConvertCommand : public ::testing::Test
{
protected:
    test::CliHome home;
};

TEST_F(ConvertCommand, LinkOnStdoutMessageOnStderr)
{
    struct Case
    {
        const char *question;
        QStringList arguments;
        int exitCode;
        const char *out;
        const char *err;
    };
    // In the first case the hash is lowercased, the size becomes xl and the space in the name is
    // written as %20. A failed or blank input prints nothing on stdout and exits 1.
    const Case cases[] = {
        {"a converted link",
         {"convert", "ed2k://|file|a b.iso|100|0123456789ABCDEF0123456789ABCDEF|/"},
         0,
         "magnet:?xt=urn:ed2k:0123456789abcdef0123456789abcdef&xl=100&dn=a%20b.iso\n",
         "Converted to an eD2k magnet link.\n"},
        {"a failed conversion prints no link",
         {"convert", "http://127.0.0.1/file.iso"},
         1,
         "",
         "Supported inputs are ed2k file links and magnet links.\n"},
        {"a blank link", {"convert", "  "}, 1, "", "This does not look like a valid link.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        const test::CliResult run = home.run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, QString::fromUtf8(c.out));
        EXPECT_EQ(run.err, QString::fromUtf8(c.err));
    }
}

TEST_F(ConvertCommand, UsageErrors)
{
    // Too few and too many arguments both print the usage line.
    const QStringList cases[] = {
        {"convert"},
        {"convert", "magnet:?xt=urn:btih:0102030405060708090a0b0c0d0e0f1011121314", "extra"},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const test::CliResult run = home.run(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QLatin1String("pelumbra-cli convert LINK")));
    }
}

TEST_F(ConvertCommand, MessageInTheInterfaceLanguage)
{
    // Sets the language through the shared key, so the message below is the translated one.
    home.setPreference(QString::fromLatin1(kLanguageKey), QStringLiteral("zh-Hans"));
    const test::CliResult run = home.run({QStringLiteral("convert"), QStringLiteral("magnet:?xt=urn:sha1:ABC")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("未找到可转换的 eD2k 或 BTIH 哈希。\n"));
}

TEST_F(ConvertCommand, LeavesTheDataFolderAlone)
{
    const test::CliResult run = home.run({QStringLiteral("convert"),
                                          QStringLiteral("magnet:?xt=urn:btih:AEBAGBAFAYDQQCIKBMGA2DQPCAIREEYU")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("magnet:?xt=urn:btih:0102030405060708090a0b0c0d0e0f1011121314\n"));
    // A successful conversion still creates no data folder, so convert leaves the download list's
    // storage untouched.
    EXPECT_FALSE(QDir(home.dataFolder()).exists());
}

} // namespace
} // namespace pelumbra
