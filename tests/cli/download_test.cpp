// pelumbra-cli downloading for real: nginx and the scripted server on loopback, the command
// in a home of its own.
#include "model/listcodec.h"
#include "model/transfererror.h"
#include "support/nginxserver.h"
#include "support/printers.h"
#include "support/scriptedserver.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace pelumbra::test {
namespace {

class CliDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        const auto folder = [this](const char *name, const QString &sub) {
            const QString path = m_home.filePath(sub);
            QDir().mkpath(path);
            m_environment.insert(QString::fromLatin1(name), path);
        };
        folder("HOME", QStringLiteral("."));
        folder("XDG_DATA_HOME", QStringLiteral(".local/share"));
        folder("XDG_CONFIG_HOME", QStringLiteral(".config"));
        folder("XDG_CACHE_HOME", QStringLiteral(".cache"));
        m_environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                             QStringLiteral("unix:path=") + m_home.filePath(QStringLiteral("no-bus")));
    }

    QString downloads() const { return m_home.filePath(QStringLiteral("out")); }
    QString partials() const { return m_home.filePath(QStringLiteral(".local/share/Pelumbra/partials")); }

    static QByteArray randomBytes(qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator generator(11);
        for (char &byte : bytes)
            byte = char(generator.generate() & 0xff);
        return bytes;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QList<DownloadItem> list() const
    {
        return ListCodec::decode(read(m_home.filePath(QStringLiteral(".local/share/Pelumbra/downloads.json"))))
            .value_or(QList<DownloadItem>());
    }

    void start(QProcess &process, const QStringList &arguments) const
    {
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(PELUMBRA_CLI_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    struct Outcome
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Outcome run(const QStringList &arguments) const
    {
        QProcess process;
        start(process, arguments);
        // Waiting with the event loop running: nothing here needs it, but it costs nothing.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "pelumbra-cli did not finish";
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Bytes in the part files of the one transfer of the list.
    qint64 bytesInPartFiles() const
    {
        qint64 total = 0;
        QDir folder(partials());
        for (const QString &transfer : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QFileInfo &part : QDir(folder.filePath(transfer)).entryInfoList({QStringLiteral("part-*.tmp")}))
                total += part.size();
        return total;
    }

    // Every answer of the scripted server dribbles out slowly, so a download is caught mid-way.
    void throttle(ScriptedServer &server, bool slow)
    {
        server.setHook([&server, slow](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
            ScriptedReply reply = server.fileReply(request);
            if (slow) {
                reply.dripBytes = 8192;
                reply.dripDelayMs = 40;
            }
            return reply;
        });
    }

    QTemporaryDir m_home{temporaryHome() + QStringLiteral("/cli-home-XXXXXX")};
    QProcessEnvironment m_environment;
};

TEST_F(CliDownload, DownloadsFromNginxByteIdenticalWithoutStoringItsOptions)
{
    if (const QString reason = NginxServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir served(temporaryHome() + QStringLiteral("/www-XXXXXX"));
    const QByteArray content = randomBytes(5'000'000);
    {
        QFile file(QDir(served.path()).filePath(QStringLiteral("release.tar")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    NginxServer nginx(served.path());
    ASSERT_TRUE(nginx.isRunning()) << nginx.errorText().toStdString();

    const Outcome outcome = run({QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("--output-dir"), downloads(),
                                 nginx.url(QStringLiteral("/release.tar")).toString()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(read(QDir(downloads()).filePath(QStringLiteral("release.tar"))) == content);
    EXPECT_TRUE(outcome.out.contains(QStringLiteral("Completed:"))) << outcome.out.toStdString();
    ASSERT_EQ(list().size(), 1);
    EXPECT_EQ(list().first().spans.size(), 4);
    EXPECT_EQ(list().first().status, TransferStatus::Completed);
    // Options hold for this run only.
    const QByteArray settings = read(m_home.filePath(QStringLiteral(".config/Pelumbra/Pelumbra.conf")));
    EXPECT_FALSE(settings.contains("connectionsPerFile"));
    EXPECT_FALSE(settings.contains("destinationFolder"));
}

TEST_F(CliDownload, FailureExitsWithOneAndTheMessageOnStderr)
{
    ScriptedServer server;
    const Outcome outcome = run({QStringLiteral("-d"), downloads(), server.url("/missing.bin").toString()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains(TransferError::rejectedStatus(404).errorDescription())) << outcome.err.toStdString();
    ASSERT_EQ(list().size(), 1);
    EXPECT_EQ(list().first().status, TransferStatus::Failed);
}

TEST_F(CliDownload, BadOptionsAreUsageErrors)
{
    for (const QStringList &arguments : {QStringList{QStringLiteral("-c"), QStringLiteral("many"), QStringLiteral("http://127.0.0.1:9/x")},
                                         QStringList{QStringLiteral("--no-such-option"), QStringLiteral("http://127.0.0.1:9/x")},
                                         QStringList{}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_FALSE(outcome.err.isEmpty());
    }
    EXPECT_TRUE(list().isEmpty());
}

TEST_F(CliDownload, KilledMidwayResumesFromThePartFilesAtTheNextStart)
{
    ScriptedServer server;
    const QByteArray content = randomBytes(1'500'000); // four spans of 375,000 bytes with -c 4
    ServedFile file;
    file.content = content;
    file.etag = "\"k1\"";
    server.serve("/movie.mkv", file);
    throttle(server, true);
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("-d"), downloads(),
                                server.url("/movie.mkv").toString()};

    QProcess first;
    start(first, arguments);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesInPartFiles() >= 200'000; }, 20000));
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(5000));
    const qint64 kept = bytesInPartFiles();
    ASSERT_LT(kept, content.size());
    // Where each span resumes: after its part file, asking again for up to 64 KiB before that
    // point to compare with the part's end.
    QList<qint64> resumeStarts;
    qint64 overlaps = 0;
    for (const QString &transfer : QDir(partials()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (int index = 0; index < 4; ++index) {
            const qint64 size
                = QFileInfo(QDir(partials()).filePath(transfer + QStringLiteral("/part-%1.tmp").arg(index))).size();
            if (size < 375'000) {
                const qint64 overlap = std::min<qint64>(size, 65'536);
                resumeStarts.append(index * 375'000 + size - overlap);
                overlaps += overlap;
            }
        }
    }

    throttle(server, false);
    const int before = server.requestCount();
    const Outcome second = run(arguments);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(read(QDir(downloads()).filePath(QStringLiteral("movie.mkv"))) == content);
    ASSERT_EQ(list().size(), 1) << "the same link resumes the transfer instead of adding a copy";

    // The second run asked only for what the part files were missing, and the overlaps.
    qint64 asked = 0;
    QList<qint64> starts;
    for (const ReceivedRequest &request : server.requests().mid(before)) {
        const QByteArray range = request.header("Range").value_or(QByteArray());
        if (range == "bytes=0-0")
            continue;
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        const qint64 to = range.mid(range.indexOf('-') + 1).toLongLong();
        starts.append(from);
        asked += to - from + 1;
    }
    std::sort(starts.begin(), starts.end());
    std::sort(resumeStarts.begin(), resumeStarts.end());
    EXPECT_EQ(starts, resumeStarts) << "a span fetched again from its start?";
    EXPECT_EQ(asked, content.size() - kept + overlaps);
}

TEST_F(CliDownload, InterruptPausesWritesTheListAndResumeFinishes)
{
    ScriptedServer server;
    ServedFile file;
    file.content = randomBytes(1'000'000);
    file.etag = "\"i1\"";
    server.serve("/image.iso", file);
    throttle(server, true);

    QProcess process;
    start(process, {QStringLiteral("-d"), downloads(), server.url("/image.iso").toString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesInPartFiles() > 0; }, 20000));
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    ASSERT_EQ(list().size(), 1);
    EXPECT_EQ(list().first().status, TransferStatus::Paused);
    EXPECT_GT(list().first().receivedBytes, 0);

    throttle(server, false);
    const Outcome resumed = run({QStringLiteral("--resume"), QStringLiteral("-d"), downloads()});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_TRUE(read(QDir(downloads()).filePath(QStringLiteral("image.iso"))) == file.content);
}

TEST_F(CliDownload, AKillDuringTheFinishNeitherDownloadsAgainNorLeavesAnUntrackedCopy)
{
    ScriptedServer server;
    ServedFile file;
    file.content = randomBytes(300'000);
    file.etag = "\"f1\"";
    server.serve("/disk.img", file);
    // The moments of the finish: the note written, the file renamed into place, the list written.
    for (const char *point : {"finish-noted", "finish-placed", "finish-listed"}) {
        SCOPED_TRACE(point);
        QDir(m_home.filePath(QStringLiteral(".local/share/Pelumbra"))).removeRecursively();
        QDir(downloads()).removeRecursively();
        m_environment.insert(QStringLiteral("PELUMBRA_TEST_KILL_AT"), QString::fromLatin1(point));
        const Outcome killed = run({QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-d"), downloads(),
                                    server.url("/disk.img").toString()});
        m_environment.remove(QStringLiteral("PELUMBRA_TEST_KILL_AT"));
        EXPECT_EQ(killed.exitCode, -1) << "not killed at the finish";

        const int before = server.requestCount();
        const Outcome resumed = run({QStringLiteral("--resume"), QStringLiteral("-d"), downloads()});
        EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
        for (const ReceivedRequest &request : server.requests().mid(before)) {
            const QByteArray range = request.header("Range").value_or(QByteArray());
            EXPECT_EQ(range, QByteArray("bytes=0-0")) << "downloaded again";
        }
        EXPECT_EQ(QDir(downloads()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("disk.img")});
        EXPECT_TRUE(read(QDir(downloads()).filePath(QStringLiteral("disk.img"))) == file.content);
        ASSERT_EQ(list().size(), 1);
        EXPECT_EQ(list().first().status, TransferStatus::Completed);
        EXPECT_EQ(list().first().fileName, QStringLiteral("disk.img"));
        EXPECT_EQ(QDir(partials()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

} // namespace
} // namespace pelumbra::test
