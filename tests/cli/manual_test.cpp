// The manual page and the bash completion know every option that --help lists; the page
// renders without warnings and the completion completes.
#include "cli/commands.h"
#include "clirunner.h"
#include "support/printers.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace pelumbra::test {
namespace {

const QString kManual = QStringLiteral(PELUMBRA_SOURCE_DIR "/data/pelumbra-cli.1");
const QString kCompletion = QStringLiteral(PELUMBRA_SOURCE_DIR "/data/pelumbra-cli.bash");

QSet<QString> longOptions(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]+"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : option.globalMatch(text))
        found.insert(match.captured());
    return found;
}

TEST(Manual, PageAndCompletionKnowEveryOptionOfTheHelp)
{
    // The page writes "-" as "\-".
    const QString page = QString::fromUtf8(CliHome::readFile(kManual)).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString completion = QString::fromUtf8(CliHome::readFile(kCompletion));
    const QSet<QString> options = longOptions(cli::helpText());
    EXPECT_GE(options.size(), 14);
    for (const QString &option : options) {
        EXPECT_TRUE(longOptions(page).contains(option)) << option.toStdString();
        EXPECT_TRUE(longOptions(completion).contains(option)) << option.toStdString();
    }
    for (const char *status : {"0", "1", "2", "3", "4", "5", "6", "130"})
        EXPECT_TRUE(page.contains(QStringLiteral(".B %1\n").arg(QLatin1String(status)))) << status;
}

TEST(Manual, PageRendersWithoutWarnings)
{
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        GTEST_SKIP() << "groff is not installed";
    QProcess process;
    process.start(groff, {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), kManual});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), QByteArray());
}

TEST(Manual, BashCompletesOptionsCommandsAndIds)
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty())
        GTEST_SKIP() << "bash is not installed";
    CliHome home;
    DownloadItem item;
    item.id = QUuid::fromString(QLatin1String("6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8"));
    item.sourceURL = QStringLiteral("http://127.0.0.1:9/a.iso");
    item.fileName = QStringLiteral("a.iso");
    item.destinationFolder = home.downloads();
    item.status = TransferStatus::Paused;
    home.writeList({item});
    home.setEnvironment(QStringLiteral("PATH"), QFileInfo(QStringLiteral(PELUMBRA_CLI_PATH)).absolutePath() + QLatin1Char(':') + home.environment().value(QStringLiteral("PATH")));

    struct Case
    {
        const char *question;
        QString line; // the words typed; the last one is completed
        QString expected;
    };
    const Case cases[] = {
        {"a long option", QStringLiteral("pelumbra-cli --conn"), QStringLiteral("--connections")},
        {"a command", QStringLiteral("pelumbra-cli rem"), QStringLiteral("remove")},
        {"the allowed connection counts", QStringLiteral("pelumbra-cli -c 1"), QStringLiteral("16")},
        {"an id of the list", QStringLiteral("pelumbra-cli remove 6f"), QStringLiteral("6F1C2A3B")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        const QString script = QStringLiteral("source \"$0\"; COMP_WORDS=(%1); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                              "_pelumbra_cli; printf '%s\\n' \"${COMPREPLY[@]}\"")
                                   .arg(c.line);
        QProcess process;
        process.setProcessEnvironment(home.environment());
        process.start(bash, {QStringLiteral("-c"), script, kCompletion});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QStringList offered = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_TRUE(offered.contains(c.expected)) << offered.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
} // namespace pelumbra::test
