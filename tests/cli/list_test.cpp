#include "platform/instancelock.h"
#include "platform/language.h"
#include "support/managertestbed.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>

namespace pelumbra::test {
namespace {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built pelumbra-cli in this test's temporary HOME.
CliResult runCli(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QStringLiteral(PELUMBRA_CLI_PATH), arguments);
    CliResult result;
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "pelumbra-cli did not finish";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

class ListCommand : public ManagerTestBed {
protected:
    void TearDown() override
    {
        platform::Preferences::remove(QString::fromLatin1(kLanguageKey));
        ManagerTestBed::TearDown();
    }

    static QString shortId(const DownloadItem& item) { return uuidText(item.id).left(8); }
};

TEST_F(ListCommand, PrintsTheRepairedListAndLeavesTheFileAlone)
{
    DownloadItem running = record(TransferStatus::Downloading, QStringLiteral("running.iso"));
    running.totalBytes = 3000;
    running.spans = { ByteSpan { 0, 0, 1499 }, ByteSpan { 1, 1500, 2999 } };
    writePart(running.id, 0, 1000);
    writePart(running.id, 1, 200);
    DownloadItem waiting = record(TransferStatus::Queued, QStringLiteral("waiting.zip"));
    DownloadItem done = record(TransferStatus::Completed, QStringLiteral("done.pdf"));
    done.totalBytes = 42;
    done.receivedBytes = 42;
    DownloadItem broken = record(TransferStatus::Failed, QStringLiteral("broken.bin"));
    writeList({ running, waiting, done, broken });
    const QByteArray before = readFile(listPath());

    const CliResult result = runCli({ QStringLiteral("--list") });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
    const struct {
        const DownloadItem& item;
        const char* label;
        const char* bytes;
    } expected[] = {
        { running, "Paused", "1200 / 3000" },
        { waiting, "Queued", "0 / ?" },
        { done, "Completed", "42 / 42" },
        { broken, "Needs retry", "0 / ?" },
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const QStringList columns = lines[i].split(QStringLiteral("  "), Qt::SkipEmptyParts);
        ASSERT_EQ(columns.size(), 4);
        EXPECT_EQ(columns[0], shortId(expected[i].item));
        EXPECT_EQ(columns[1].trimmed(), QLatin1String(expected[i].label));
        EXPECT_EQ(columns[2].trimmed(), QLatin1String(expected[i].bytes));
        EXPECT_EQ(columns[3], expected[i].item.fileName);
    }
    // A look only: nothing was started and nothing written.
    EXPECT_EQ(readFile(listPath()), before);
}

TEST_F(ListCommand, AutoResumeAndChineseLabels)
{
    platform::Preferences::setBoolean(preferencekeys::autoResumeDownloads, true);
    platform::Preferences::setText(QString::fromLatin1(kLanguageKey), QStringLiteral("zh-Hans"));
    const DownloadItem checking = record(TransferStatus::Checking);
    const DownloadItem paused = record(TransferStatus::Paused);
    writeList({ checking, paused });

    const CliResult result = runCli({ QStringLiteral("--list") });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(QString::fromUtf8("排队中"))) << line.toStdString();
}

TEST_F(ListCommand, CorruptListIsKeptAside)
{
    writeFile(listPath(), "[{\"id\": 1");
    const CliResult result = runCli({ QStringLiteral("--list") });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), QStringLiteral("No transfers."));
    const QStringList aside
        = QDir(dataFolder()).entryList({ QStringLiteral("downloads.json.corrupt-*") }, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QDir(dataFolder()).filePath(aside.first())), QByteArray("[{\"id\": 1"));
}

TEST_F(ListCommand, RefusesWhileAnotherProcessHoldsTheDataFolder)
{
    // An unreadable list would be set aside by any process that read it.
    writeFile(listPath(), "not json");
    QDir().mkpath(dataFolder());
    QLockFile held(platform::InstanceLock::defaultPath());
    ASSERT_TRUE(held.tryLock(0));

    const CliResult refused = runCli({ QStringLiteral("--list") });
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(QString::number(QCoreApplication::applicationPid())))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(dataFolder())) << refused.err.toStdString();
    EXPECT_EQ(readFile(listPath()), QByteArray("not json"));

    // Commands that do not touch the list still work.
    EXPECT_EQ(runCli({ QStringLiteral("--help") }).exitCode, 0);

    held.unlock();
    EXPECT_EQ(runCli({ QStringLiteral("--list") }).exitCode, 0);
}

TEST_F(ListCommand, RejectsExtraArguments)
{
    const CliResult result = runCli({ QStringLiteral("--list"), QStringLiteral("extra") });
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(result.err.isEmpty());
}

} // namespace
} // namespace pelumbra::test
