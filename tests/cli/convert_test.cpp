#include "platform/language.h"
#include "platform/preferences.h"
#include "support/printers.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELUMBRA_CLI_PATH), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "pelumbra-cli did not finish";
        return {};
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The CLI reads the same preferences store as this process (the temporary HOME of the tests).
class ConvertCommand : public ::testing::Test
{
protected:
    void SetUp() override { setLanguage(QStringLiteral("en")); }
    void TearDown() override { platform::Preferences::remove(QString::fromLatin1(kLanguageKey)); }
    static void setLanguage(const QString &setting)
    {
        platform::Preferences::setText(QString::fromLatin1(kLanguageKey), setting);
    }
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
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, QString::fromUtf8(c.out));
        EXPECT_EQ(run.err, QString::fromUtf8(c.err));
    }
}

TEST_F(ConvertCommand, UsageErrors)
{
    const QStringList cases[] = {
        {"convert"},
        {"convert", "magnet:?xt=urn:btih:0102030405060708090a0b0c0d0e0f1011121314", "extra"},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QLatin1String("pelumbra-cli convert LINK")));
    }
}

TEST_F(ConvertCommand, MessageInTheInterfaceLanguage)
{
    setLanguage(QStringLiteral("zh-Hans"));
    const CliRun run = runCli({QStringLiteral("convert"), QStringLiteral("magnet:?xt=urn:sha1:ABC")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("未找到可转换的 eD2k 或 BTIH 哈希。\n"));
}

TEST_F(ConvertCommand, LeavesTheDataFolderAlone)
{
    // A home of its own, so that nothing another test left there can hide a write.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));

    const CliRun run = runCli({QStringLiteral("convert"),
                               QStringLiteral("magnet:?xt=urn:btih:AEBAGBAFAYDQQCIKBMGA2DQPCAIREEYU")},
                              environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("magnet:?xt=urn:btih:0102030405060708090a0b0c0d0e0f1011121314\n"));
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data"))).exists());
}

} // namespace
} // namespace pelumbra
