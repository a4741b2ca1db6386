#include "clirunner.h"
#include "model/byteformat.h"
#include "platform/instancelock.h"
#include "platform/language.h"
#include "support/managertestbed.h"
#include "support/printers.h"
#include "support/programhome.h"
#include "support/scriptedserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <atomic>
#include <csignal>

namespace pelumbra::test {
namespace {

// The command runs in this test process's own home, where the test bed writes the list.
CliResult runCli(const QStringList &arguments)
{
    return CliHome(CliHome::Kind::ThisProcess).run(arguments);
}

class ListCommand : public ManagerTestBed
{
protected:
    void TearDown() override
    {
        platform::Preferences::remove(QString::fromLatin1(kLanguageKey));
        ManagerTestBed::TearDown();
    }

    static QString shortId(const DownloadItem &item) { return uuidText(item.id).left(8); }
    static QList<DownloadItem> readList() { return ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>()); }
};

TEST_F(ListCommand, PrintsTheRepairedListAndLeavesTheFileAlone)
{
    DownloadItem running = record(TransferStatus::Downloading, QStringLiteral("running.iso"));
    running.totalBytes = 3000;
    running.spans = {ByteSpan{0, 0, 1499}, ByteSpan{1, 1500, 2999}};
    writePart(running.id, 0, 1000);
    writePart(running.id, 1, 200);
    DownloadItem waiting = record(TransferStatus::Queued, QStringLiteral("waiting.zip"));
    DownloadItem done = record(TransferStatus::Completed, QStringLiteral("done.pdf"));
    done.totalBytes = 42;
    done.receivedBytes = 42;
    DownloadItem broken = record(TransferStatus::Failed, QStringLiteral("broken.bin"));
    writeList({running, waiting, done, broken});
    const QByteArray before = readFile(listPath());

    const CliResult result = runCli({QStringLiteral("--list")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
    const struct
    {
        const DownloadItem &item;
        const char *label;
        QString size;
        QString where;
    } expected[] = {
        {running, "Paused", formatBytes(1200) + " / " + formatBytes(3000), running.sourceURL},
        {waiting, "Queued", formatBytes(0) + " / ?", waiting.sourceURL},
        {done, "Completed", formatBytes(42), QStringLiteral("/tmp/done.pdf")},
        {broken, "Needs retry", formatBytes(0) + " / ?", broken.sourceURL},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const QStringList columns = lines[i].split(QStringLiteral("  "), Qt::SkipEmptyParts);
        ASSERT_EQ(columns.size(), 4);
        EXPECT_EQ(columns[0], shortId(expected[i].item));
        EXPECT_EQ(columns[1].trimmed(), QLatin1String(expected[i].label));
        EXPECT_EQ(columns[2].trimmed(), expected[i].size);
        EXPECT_EQ(columns[3].trimmed(), expected[i].where);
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
    writeList({checking, paused});

    const CliResult result = runCli({QStringLiteral("--list")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    for (const QString &line : lines)
        EXPECT_TRUE(line.contains(QString::fromUtf8("排队中"))) << line.toStdString();
}

TEST_F(ListCommand, CorruptListIsKeptAside)
{
    writeFile(listPath(), "[{\"id\": 1");
    const CliResult result = runCli({QStringLiteral("--list")});
    EXPECT_EQ(result.exitCode, 1) << "an empty list that is not the stored one";
    EXPECT_EQ(result.out.trimmed(), QStringLiteral("No transfers."));
    const QStringList aside
        = QDir(dataFolder()).entryList({QStringLiteral("downloads.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(result.err.contains(aside.first())) << "names where it was kept: " << result.err.toStdString();
    EXPECT_EQ(readFile(QDir(dataFolder()).filePath(aside.first())), QByteArray("[{\"id\": 1"));
}

TEST_F(ListCommand, RefusesWhileAnotherProcessHoldsTheDataFolder)
{
    // An unreadable list would be set aside by any process that read it.
    writeFile(listPath(), "not json");
    QDir().mkpath(dataFolder());
    QLockFile held(platform::InstanceLock::defaultPath());
    ASSERT_TRUE(held.tryLock(0));

    const CliResult refused = runCli({QStringLiteral("--list")});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(QString::number(QCoreApplication::applicationPid())))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(dataFolder())) << refused.err.toStdString();
    EXPECT_EQ(readFile(listPath()), QByteArray("not json"));

    // Commands that do not touch the list still work.
    EXPECT_EQ(runCli({QStringLiteral("--help")}).exitCode, 0);

    held.unlock();
    EXPECT_EQ(runCli({QStringLiteral("--list")}).exitCode, 1) << "the list read at last, and set aside";
}

TEST_F(ListCommand, JsonForScriptsWithoutPasswords)
{
    DownloadItem secret = record(TransferStatus::Paused, QStringLiteral("secret.iso"));
    secret.sourceURL = QStringLiteral("https://user:hunter2@127.0.0.1:9/secret.iso");
    secret.totalBytes = 5000;
    secret.resolvedURL = QStringLiteral("https://user:hunter2@127.0.0.1:9/mirror/secret.iso");
    DownloadItem done = record(TransferStatus::Completed, QStringLiteral("done.pdf"));
    done.receivedBytes = 42;
    done.totalBytes = 42;
    writeList({secret, done});

    const CliResult text = runCli({QStringLiteral("--list")});
    EXPECT_FALSE(text.out.contains(QStringLiteral("hunter2"))) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("https://user@127.0.0.1:9/secret.iso"))) << text.out.toStdString();

    const CliResult json = runCli({QStringLiteral("--json"), QStringLiteral("--list")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 2) << json.out.toStdString();
    const QJsonObject first = array.at(0).toObject();
    EXPECT_EQ(first["id"].toString(), uuidText(secret.id));
    EXPECT_EQ(first["shortId"].toString(), shortId(secret));
    EXPECT_EQ(first["status"].toString(), QStringLiteral("paused"));
    EXPECT_EQ(first["url"].toString(), QStringLiteral("https://user@127.0.0.1:9/secret.iso"));
    EXPECT_EQ(first["resolvedUrl"].toString(), QStringLiteral("https://user@127.0.0.1:9/mirror/secret.iso"));
    EXPECT_EQ(first["totalBytes"].toInteger(), 5000);
    EXPECT_EQ(first["receivedBytes"].toInteger(), 0);
    EXPECT_TRUE(first["error"].isNull());
    const QJsonObject second = array.at(1).toObject();
    EXPECT_EQ(second["status"].toString(), QStringLiteral("completed"));
    EXPECT_EQ(second["path"].toString(), QStringLiteral("/tmp/done.pdf"));
    EXPECT_TRUE(second["resolvedUrl"].isNull());
}

TEST_F(ListCommand, RemoveTakesUniqueIdPrefixesAndKeepsFinishedFiles)
{
    const QString folder = dataFolder() + QStringLiteral("/../finished");
    QDir().mkpath(folder);
    DownloadItem done = record(TransferStatus::Completed, QStringLiteral("done.pdf"));
    done.id = QUuid::fromString(QLatin1String("AB120000-0000-4000-8000-000000000001"));
    done.destinationFolder = folder;
    DownloadItem paused = record(TransferStatus::Paused, QStringLiteral("paused.iso"));
    paused.id = QUuid::fromString(QLatin1String("AB340000-0000-4000-8000-000000000002"));
    paused.spans = {ByteSpan{0, 0, 99}};
    writePart(paused.id, 0, 50);
    // Fixed, so that no prefix the cases below ask for ("ab", "ab12", "ffff") can fit it.
    DownloadItem other = record(TransferStatus::Queued, QStringLiteral("other.zip"));
    other.id = QUuid::fromString(QLatin1String("CD560000-0000-4000-8000-000000000003"));
    writeList({done, paused, other});
    writeFile(folder + QStringLiteral("/done.pdf"), "pdf");

    struct Case
    {
        const char *question;
        QStringList ids;
        const char *message;
    };
    const Case refused[] = {
        {"a prefix two ids share", {QStringLiteral("ab")}, "The id “ab” fits 2 transfers"},
        {"an id nobody has", {QStringLiteral("ab12"), QStringLiteral("ffff")}, "No transfer has the id “ffff”"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.question);
        const CliResult result = runCli(QStringList{QStringLiteral("remove")} + c.ids);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_EQ(readList().size(), 3) << "nothing is removed when one id is wrong";
    }

    const CliResult removed = runCli({QStringLiteral("remove"), QStringLiteral("ab12"), QStringLiteral("AB34-0000")});
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(removed.out, QStringLiteral("Removed AB120000 done.pdf\nRemoved AB340000 paused.iso\n"));
    ASSERT_EQ(readList().size(), 1);
    EXPECT_EQ(readList().first().id, other.id);
    EXPECT_EQ(readFile(folder + QStringLiteral("/done.pdf")), QByteArray("pdf")) << "finished files stay";
    EXPECT_FALSE(QDir(partialsFolder() + QLatin1Char('/') + uuidText(paused.id)).exists()) << "partial data goes";
}

TEST_F(ListCommand, ClearDropsCompletedAndFailedEntries)
{
    const QString folder = dataFolder() + QStringLiteral("/../finished");
    DownloadItem done = record(TransferStatus::Completed, QStringLiteral("done.pdf"));
    done.destinationFolder = folder;
    const DownloadItem failed = record(TransferStatus::Failed, QStringLiteral("failed.bin"));
    const DownloadItem paused = record(TransferStatus::Paused, QStringLiteral("paused.iso"));
    const DownloadItem queued = record(TransferStatus::Queued, QStringLiteral("queued.zip"));
    for (const bool deleteFiles : {false, true}) {
        SCOPED_TRACE(deleteFiles ? "--delete-files" : "files kept");
        writeList({done, failed, paused, queued});
        writeFile(folder + QStringLiteral("/done.pdf"), "pdf");
        QStringList arguments{QStringLiteral("clear")};
        if (deleteFiles)
            arguments << QStringLiteral("--delete-files");
        const CliResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        QList<QUuid> left;
        for (const DownloadItem &item : readList())
            left.append(item.id);
        EXPECT_EQ(left, (QList<QUuid>{paused.id, queued.id}));
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/done.pdf")), !deleteFiles);
    }
    const CliResult nothing = runCli({QStringLiteral("clear")});
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_TRUE(nothing.out.startsWith(QStringLiteral("Nothing to clear"))) << nothing.out.toStdString();
}

TEST_F(ListCommand, RejectsExtraArguments)
{
    const CliResult result = runCli({QStringLiteral("--list"), QStringLiteral("extra")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("extra"))) << result.err.toStdString();
}

// Another program's --list --json tells what the owner's run has open: a server that serves
// two connections and turns every further one away leaves 2 of the 8 asked for. Once the
// transfer stops it has none, and the list file never held the count.
TEST(ListFollower, JsonShowsTheConnectionsTheOwnersRunHasOpen)
{
    const QString cli = QStringLiteral(PELUMBRA_CLI_PATH);
    ScriptedServer server;
    server.serve("/limited.bin", ServedFile{randomBytes(2'048'000)}); // eight spans of 256,000 bytes
    std::atomic<int> asked{0};
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        const QByteArray range = request.header("Range").value_or(QByteArray());
        if (range.isEmpty() || range == "bytes=0-0")
            return std::nullopt; // the probe
        if (++asked > 2) {
            ScriptedReply refused;
            refused.status = 503;
            return refused;
        }
        // Slow enough that both still run while the test looks.
        ScriptedReply reply = server.fileReply(request);
        reply.dripBytes = 2048;
        reply.dripDelayMs = 100;
        return reply;
    });

    ProgramHome home;
    QProcess owner;
    home.start(owner, cli,
               {QStringLiteral("-c"), QStringLiteral("8"), QStringLiteral("-d"), home.path(QStringLiteral("out")),
                server.url("/limited.bin").toString()});
    ASSERT_TRUE(server.waitForRequests(9, 60000)) << "the probe and a request for each span";

    const auto listed = [&] {
        const ProgramHome::Run run = home.run(cli, {QStringLiteral("--list"), QStringLiteral("--json")});
        const QJsonArray array = QJsonDocument::fromJson(run.out.toUtf8()).array();
        return array.size() == 1 ? array.at(0).toObject() : QJsonObject();
    };
    // The refusals reach the run one by one: its count settles once all have.
    QJsonObject running;
    for (const QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
        running = listed();
        if (running[QStringLiteral("connectionCeiling")].toInt() == 2 && running[QStringLiteral("openConnections")].toInt() == 2)
            break;
    }
    EXPECT_EQ(running[QStringLiteral("status")].toString(), QStringLiteral("downloading"));
    EXPECT_EQ(running[QStringLiteral("openConnections")].toInt(), 2) << QJsonDocument(running).toJson().toStdString();
    EXPECT_EQ(running[QStringLiteral("connectionCount")].toInt(), 8);
    EXPECT_EQ(running[QStringLiteral("connectionCeiling")].toInt(), 2);
    EXPECT_EQ(running[QStringLiteral("fewerConnections")].toString(), QStringLiteral("serverLimit"));

    ::kill(pid_t(owner.processId()), SIGINT); // the owner pauses the transfer and ends
    ASSERT_TRUE(owner.waitForFinished(60000));
    EXPECT_EQ(owner.exitCode(), 130) << owner.readAllStandardError().toStdString();

    const QJsonObject paused = listed();
    EXPECT_EQ(paused[QStringLiteral("status")].toString(), QStringLiteral("paused"));
    EXPECT_EQ(paused[QStringLiteral("openConnections")].toInt(-1), 0);
    EXPECT_EQ(paused[QStringLiteral("connectionCount")].toInt(), 8);
    EXPECT_TRUE(paused[QStringLiteral("connectionCeiling")].isNull());
    EXPECT_TRUE(paused[QStringLiteral("fewerConnections")].isNull());
    const QByteArray stored = CliHome::readFile(home.path(QStringLiteral("data/Pelumbra/downloads.json")));
    EXPECT_TRUE(stored.contains("limited.bin")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("openConnections") || stored.contains("connectionCeiling")) << stored.toStdString();
}

} // namespace
} // namespace pelumbra::test
