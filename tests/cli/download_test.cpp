// pelumbra-cli downloading for real: nginx and the scripted server on loopback, the command
// in a home of its own.
#include "clirunner.h"
#include "model/listcodec.h"
#include "model/transfererror.h"
#include "support/filesizelimit.h"
#include "support/nginxserver.h"
#include "support/printers.h"
#include "support/scriptedserver.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace pelumbra::test {
namespace {

// Fixture giving each test its own CliHome; the helpers only forward to that home, so every run,
// list read and part-file count in a test concerns the same isolated home.
class CliDownload : public ::testing::Test
{
protected:
    // Asserting here stops the test before any command runs if the temporary home could not be
    // made.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QString downloads() const { return home.downloads(); }
    QList<DownloadItem> list() const { return home.list(); }
    static QByteArray read(const QString &path) { return CliHome::readFile(path); }
    // Launches the command without waiting, unlike run, so a test can watch the part files and
    // send a signal while the download is still going.
    void start(QProcess &process, const QStringList &arguments) const { home.start(process, arguments); }
    // Runs the command to its end, with the optional bytes written to its standard input, and
    // returns the exit code and both outputs.
    CliResult run(const QStringList &arguments, const QByteArray &input = QByteArray()) const
    {
        return home.run(arguments, input);
    }
    // Polled by the interruption tests to know the command has written data to disk before it is
    // stopped.
    qint64 bytesInPartFiles() const { return home.bytesInPartFiles(); }

    // Every answer of the scripted server dribbles out slowly, so a download is caught mid-way.
    static void throttle(ScriptedServer &server, bool slow)
    {
        // The hook still answers through fileReply, so range and tag handling stay those of the
        // served file; a later call with slow false installs a hook that answers at full speed,
        // which the resume steps rely on to finish quickly.
        server.setHook([&server, slow](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
            ScriptedReply reply = server.fileReply(request);
            if (slow) {
                reply.dripBytes = 8192;
                reply.dripDelayMs = 40;
            }
            return reply;
        });
    }

    // The content depends only on size and seed, so two calls with the same arguments give equal
    // bytes; the tag is built from the seed, e.g. seed 11 gives "e11" in quotes, so files made
    // with different seeds carry different tags.
    static ServedFile servedFile(qint64 size, quint32 seed = 11)
    {
        ServedFile file;
        file.content = randomBytes(size, seed);
        file.etag = "\"e" + QByteArray::number(seed) + '"';
        return file;
    }

    // Holds the downloads folder, the list and the part files that the helpers above read.
    CliHome home;
};

TEST_F(CliDownload, DownloadsFromNginxByteIdenticalWithoutStoringItsOptions)
{
    // Without a usable server binary the test is skipped with the reason rather than failed.
    if (const QString reason = NginxServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // The served folder lives under the temporary home, so it is removed with it.
    QTemporaryDir served(temporaryHome() + QStringLiteral("/www-XXXXXX"));
    const QByteArray content = randomBytes(5'000'000);
    {
        QFile file(QDir(served.path()).filePath(QStringLiteral("release.tar")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The server publishes the folder just written; release.tar is closed by the end of the inner
    // block, so its full 5,000,000 bytes are on disk before the server starts.
    NginxServer nginx(served.path());
    ASSERT_TRUE(nginx.isRunning()) << nginx.errorText().toStdString();

    // -c 4 asks for four connections, which the list check below sees as four spans.
    const CliResult outcome = run({QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("--output-dir"), downloads(),
                                   nginx.url(QStringLiteral("/release.tar")).toString()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // Byte-for-byte comparison with the written content, not just a size check.
    EXPECT_TRUE(read(QDir(downloads()).filePath(QStringLiteral("release.tar"))) == content);
    EXPECT_TRUE(outcome.out.contains(QStringLiteral("Completed:"))) << outcome.out.toStdString();
    ASSERT_EQ(list().size(), 1);
    // Four spans confirm that -c 4 took effect on this run even though it is not saved.
    EXPECT_EQ(list().first().spans.size(), 4);
    EXPECT_EQ(list().first().status, TransferStatus::Completed);
    // Options hold for this run only.
    const QByteArray settings = read(home.path() + QStringLiteral("/.config/Pelumbra/Pelumbra.conf"));
    // Neither the connection count nor the output folder from the command line may appear in the
    // settings file.
    EXPECT_FALSE(settings.contains("connectionsPerFile"));
    EXPECT_FALSE(settings.contains("destinationFolder"));
}

TEST_F(CliDownload, KilledMidwayResumesFromThePartFilesAtTheNextStart)
{
    ScriptedServer server;
    const QByteArray content = randomBytes(1'500'000); // four spans of 375,000 bytes with -c 4
    ServedFile file;
    file.content = content;
    file.etag = "\"k1\"";
    // Both runs are answered by this same file and tag, so the second run meets the data the first
    // one started on.
    server.serve("/movie.mkv", file);
    throttle(server, true);
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("-d"), downloads(),
                                server.url("/movie.mkv").toString()};

    QProcess first;
    start(first, arguments);
    // Waits up to 20 s for 200,000 bytes in the part files; of 1,500,000 that leaves most of the
    // file to fetch when the kill lands.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesInPartFiles() >= 200'000; }, 20000));
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(5000));
    const qint64 kept = bytesInPartFiles();
    // Proves the kill came before the end; otherwise the resume checks below would have nothing to
    // check.
    ASSERT_LT(kept, content.size());
    // Where each span resumes: after its part file, asking again for up to 64 KiB before that
    // point to compare with the part's end.
    QList<qint64> resumeStarts;
    qint64 overlaps = 0;
    // Each folder in partials is one transfer; part-0.tmp to part-3.tmp belong to the four spans
    // in order.
    for (const QString &transfer : QDir(home.partials()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (int index = 0; index < 4; ++index) {
            const qint64 size
                = QFileInfo(QDir(home.partials()).filePath(transfer + QStringLiteral("/part-%1.tmp").arg(index))).size();
            // A part shorter than 375,000 is unfinished; e.g. part 1 at 100,000 bytes gives
            // overlap min(100,000, 65,536) = 65,536 and a resume start of 375,000 + 100,000 −
            // 65,536 = 409,464. A full part adds nothing, since its span must not be asked for
            // again.
            if (size < 375'000) {
                const qint64 overlap = std::min<qint64>(size, 65'536);
                resumeStarts.append(index * 375'000 + size - overlap);
                overlaps += overlap;
            }
        }
    }

    throttle(server, false);
    // Counting from here keeps the first run's requests out of the comparison.
    const int before = server.requestCount();
    const CliResult second = run(arguments);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(read(QDir(downloads()).filePath(QStringLiteral("movie.mkv"))) == content);
    ASSERT_EQ(list().size(), 1) << "the same link resumes the transfer instead of adding a copy";

    // The second run asked only for what the part files were missing, and the overlaps.
    qint64 asked = 0;
    QList<qint64> starts;
    for (const ReceivedRequest &request : server.requests().mid(before)) {
        const QByteArray range = request.header("Range").value_or(QByteArray());
        // The one-byte request is left out; only the span fetches are compared.
        if (range == "bytes=0-0")
            continue;
        // mid(6) skips the six characters of "bytes="; e.g. "bytes=409464-749999" gives from
        // 409,464, to 749,999 and adds 340,536, which is 275,000 missing bytes plus the 65,536
        // overlap.
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        const qint64 to = range.mid(range.indexOf('-') + 1).toLongLong();
        starts.append(from);
        asked += to - from + 1;
    }
    std::sort(starts.begin(), starts.end());
    std::sort(resumeStarts.begin(), resumeStarts.end());
    // Sorted, since spans may ask in any order; equality means every unfinished span asked once
    // from its resume point and no finished span asked at all.
    EXPECT_EQ(starts, resumeStarts) << "a span fetched again from its start?";
    // E.g. kept 300,000 and overlaps 262,144 give 1,500,000 − 300,000 + 262,144 = 1,462,144 bytes
    // asked.
    EXPECT_EQ(asked, content.size() - kept + overlaps);
}

TEST_F(CliDownload, InterruptOrHangupPausesAndResumeKeepsTheTransfersOwnFolderAndOptions)
{
    // Ctrl-C and the terminal closing pause alike; --resume without options then finishes the
    // file in the folder and with the connections the first run was given.
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGHUP");
        // A fresh home for each signal, so the second pass does not find the first pass's transfer
        // in its list.
        CliHome fresh;
        ScriptedServer server;
        const ServedFile file = servedFile(1'200'000);
        server.serve("/image.iso", file);
        throttle(server, true);
        const QString folder = fresh.path() + QStringLiteral("/chosen");

        QProcess process;
        // The attached forms -c3 and --output-dir= are used here, unlike the spaced forms in the
        // other tests.
        fresh.start(process, {QStringLiteral("-c3"), QStringLiteral("--output-dir=") + folder, server.url("/image.iso").toString()});
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.bytesInPartFiles() > 0; }, 20000));
        ::kill(pid_t(process.processId()), signal);
        const CliResult stopped = CliHome::finish(process, 10000);
        // Both signals end the command with status 130 and leave the transfer listed as paused
        // with some bytes received.
        EXPECT_EQ(stopped.exitCode, 130) << stopped.err.toStdString();
        ASSERT_EQ(fresh.list().size(), 1);
        EXPECT_EQ(fresh.list().first().status, TransferStatus::Paused);
        EXPECT_GT(fresh.list().first().receivedBytes, 0);

        throttle(server, false);
        // --resume is given no folder and no connection count; the file appearing in the chosen
        // folder with three spans and three connections shows both came from the first run.
        const CliResult resumed = fresh.run({QStringLiteral("--resume")});
        EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
        EXPECT_TRUE(CliHome::readFile(folder + QStringLiteral("/image.iso")) == file.content);
        ASSERT_EQ(fresh.list().size(), 1);
        EXPECT_EQ(fresh.list().first().spans.size(), 3);
        EXPECT_EQ(fresh.list().first().connectionCount, 3);
    }
}

TEST_F(CliDownload, ARerunKeepsTheFolderOfTheFirstRun)
{
    ScriptedServer server;
    // Every request is refused with 503, so the first run fails before any data arrives.
    server.setHook([](const ReceivedRequest &) {
        ScriptedReply refused;
        refused.status = 503;
        return std::optional(refused);
    });
    const QString link = server.url("/later.bin").toString();
    const QString folder = home.path() + QStringLiteral("/kept");
    // --retries 0 makes the 503 final at once; the run still records the transfer with its folder.
    EXPECT_EQ(run({QStringLiteral("-d"), folder, QStringLiteral("--retries"), QStringLiteral("0"), link}).exitCode, 5);

    const ServedFile file = servedFile(300'000);
    server.serve("/later.bin", file);
    // With the hook cleared the server answers from the served file.
    server.setHook({});
    // No -d this time: the printed path must still name the folder given to the failed run.
    const CliResult again = run({link, QStringLiteral("--print-path")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, folder + QStringLiteral("/later.bin\n"));
    // One entry means the rerun took over the failed transfer instead of adding another.
    EXPECT_EQ(list().size(), 1);
}

TEST_F(CliDownload, LinksStartInTheOrderGiven)
{
    ScriptedServer server;
    // -j 1 with five links; the test expects the server to see them in the order given.
    QStringList arguments{QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-d"), downloads()};
    for (int i = 1; i <= 5; ++i) {
        const QByteArray path = "/f" + QByteArray::number(i);
        // A different seed per file gives each its own content and tag.
        server.serve(path, servedFile(2000, quint32(i)));
        arguments << server.url(path).toString();
    }
    const CliResult result = run(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QList<QByteArray> order;
    // Keeps only the first request for each path, since one file can be asked for more than once.
    for (const ReceivedRequest &request : server.requests()) {
        if (!order.contains(request.target))
            order.append(request.target);
    }
    EXPECT_EQ(order, (QList<QByteArray>{"/f1", "/f2", "/f3", "/f4", "/f5"}));
    // The list shows them in the same order, at its top.
    QStringList names;
    for (const DownloadItem &item : list())
        names.append(item.fileName);
    // The list's file names must come in the same order.
    EXPECT_EQ(names, (QStringList{"f1", "f2", "f3", "f4", "f5"}));
}

TEST_F(CliDownload, OutputNameInputFileAndPrintPath)
{
    ScriptedServer server;
    for (const char *path : {"/a.bin", "/b.bin", "/c.bin"})
        server.serve(path, servedFile(40'000));
    const QString folder = downloads();
    QDir().mkpath(folder);
    // A file already in the folder under the name the second case asks for.
    CliHome::writeFile(folder + QStringLiteral("/taken.iso"), "mine");

    struct Case
    {
        const char *question;
        QStringList arguments;
        QByteArray input;
        QStringList paths; // printed, relative to the folder
    };
    const QString a = server.url("/a.bin").toString();
    const QString b = server.url("/b.bin").toString();
    const QString c = server.url("/c.bin").toString();
    // The links file holds a comment, a blank line and a link with spaces around it, so trimming
    // and skipping are both needed to get exactly b and c.
    CliHome::writeFile(home.path() + QStringLiteral("/links.txt"), ("# my links\n\n  " + b + "  \n" + c + "\n").toUtf8());
    const Case cases[] = {
        {"-o names the file", {QStringLiteral("-o"), QStringLiteral("named.iso"), a}, {}, {QStringLiteral("named.iso")}},
        {"a taken name is never replaced", {QStringLiteral("--output=taken.iso"), a}, {}, {QStringLiteral("taken (2).iso")}},
        {"-i reads a file, comments and blanks skipped",
         {QStringLiteral("-i"), home.path() + QStringLiteral("/links.txt")},
         {},
         {QStringLiteral("b.bin"), QStringLiteral("c.bin")}},
        {"-i - reads stdin, after the links of the command line",
         {a, QStringLiteral("-i-")},
         (b + "\n# skipped\n").toUtf8(),
         {QStringLiteral("a.bin"), QStringLiteral("b.bin")}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.question);
        // Each case adds new transfers: the list is emptied in between.
        QFile::remove(home.listPath());
        const CliResult result = run(QStringList{QStringLiteral("--print-path"), QStringLiteral("-d"), folder} + item.arguments,
                                     item.input);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // One path a line, in the order the files finish.
        QStringList printed = result.out.split(QLatin1Char('\n'));
        // The output ends in a line break, so splitting leaves an empty last element, which must
        // be there and is dropped.
        EXPECT_EQ(printed.takeLast(), QString());
        // Sorted because files finish in no fixed order.
        printed.sort();
        QStringList expected;
        for (const QString &name : item.paths)
            expected << folder + QLatin1Char('/') + name;
        EXPECT_EQ(printed, expected);
        for (const QString &name : item.paths)
            EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + name).size(), 40'000) << name.toStdString();
        for (const QString &name : item.paths)
            QFile::remove(folder + QLatin1Char('/') + name);
    }
    // After all cases the pre-existing file still holds its own four bytes.
    EXPECT_EQ(read(folder + QStringLiteral("/taken.iso")), QByteArray("mine"));
}

TEST_F(CliDownload, QuietPrintsNothingButErrors)
{
    ScriptedServer server;
    server.serve("/ok.bin", servedFile(10'000));
    const CliResult done = run({QStringLiteral("-q"), QStringLiteral("-d"), downloads(), server.url("/ok.bin").toString()});
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_EQ(done.out, QString());
    EXPECT_EQ(done.err, QString());
    // /gone.bin is never served, so the server answers 404.
    const CliResult failed = run({QStringLiteral("--quiet"), QStringLiteral("-d"), downloads(), server.url("/gone.bin").toString()});
    EXPECT_EQ(failed.exitCode, 5);
    EXPECT_EQ(failed.out, QString());
    // Even with --quiet the 404 message reaches standard error.
    EXPECT_TRUE(failed.err.contains(TransferError::rejectedStatus(404).errorDescription())) << failed.err.toStdString();
}

TEST_F(CliDownload, AClosedStdoutNeverStopsTheDownload)
{
    // The pipe and PIPESTATUS below need bash.
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        GTEST_SKIP() << "no bash";
    ScriptedServer server;
    const ServedFile file = servedFile(600'000);
    server.serve("/piped.iso", file);
    throttle(server, true);
    // `head -c 0` leaves at once: every line the command writes meets a closed pipe.
    QProcess shell;
    shell.setProcessEnvironment(home.environment());
    // $0 is the command's path and $@ its arguments; exit ${PIPESTATUS[0]} returns the command's
    // status rather than that of head.
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" | head -c 0; exit ${PIPESTATUS[0]}"), QStringLiteral(PELUMBRA_CLI_PATH), QStringLiteral("-d"), downloads(), server.url("/piped.iso").toString()});
    const CliResult result = CliHome::finish(shell);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(read(downloads() + QStringLiteral("/piped.iso")) == file.content);
    ASSERT_EQ(list().size(), 1);
    EXPECT_EQ(list().first().status, TransferStatus::Completed);
}

// A kill at any moment of the join or the finish resumes to the same file without a byte
// downloaded again and without an untracked copy or part left behind. The join grows the first
// span's part file: a kill after a part is appended but before the list says so finds that part
// file longer than its span; after the list says so, the appended part is still there.
TEST_F(CliDownload, AKillDuringTheJoinOrTheFinishNeitherDownloadsAgainNorLeavesAnUntrackedCopy)
{
    ScriptedServer server;
    ServedFile file;
    file.content = randomBytes(3'000'000);
    file.etag = "\"f1\"";
    server.serve("/disk.img", file);
    struct Case
    {
        const char *point;
        qsizetype spansListed; // in the list at the kill; 0: not looked at
    };
    // The join's first step (three spans), the finish note written, the file renamed into place,
    // the list written.
    const Case kCases[] = {{"join-appended", 3}, {"join-recorded", 2}, {"finish-noted", 0}, {"finish-placed", 0}, {"finish-listed", 0}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.point);
        // Each case starts with no list, no part files and no downloaded file; the server and its
        // file stay the same.
        QDir(home.dataFolder()).removeRecursively();
        QDir(downloads()).removeRecursively();
        // The variable names the point at which the command is to be killed; clearing it
        // afterwards lets the resume run through.
        home.setEnvironment(QStringLiteral("PELUMBRA_TEST_KILL_AT"), QString::fromLatin1(c.point));
        const CliResult killed = run({QStringLiteral("-c"), QStringLiteral("3"), QStringLiteral("-d"), downloads(),
                                      server.url("/disk.img").toString()});
        home.setEnvironment(QStringLiteral("PELUMBRA_TEST_KILL_AT"), QString());
        // -1 is the exit code expected when the command was killed at the named point rather than
        // ending on its own.
        ASSERT_EQ(killed.exitCode, -1) << "not killed at the finish";
        // At join-appended all three spans are still listed; at join-recorded the list already
        // holds the joined result of two spans.
        if (c.spansListed > 0) {
            ASSERT_EQ(list().size(), 1);
            EXPECT_EQ(list().first().spans.size(), c.spansListed);
        }

        const int before = server.requestCount();
        const CliResult resumed = run({QStringLiteral("--resume"), QStringLiteral("-d"), downloads()});
        EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
        // Any request other than the one-byte one would mean data was fetched again.
        for (const ReceivedRequest &request : server.requests().mid(before)) {
            const QByteArray range = request.header("Range").value_or(QByteArray());
            EXPECT_EQ(range, QByteArray("bytes=0-0")) << "downloaded again";
        }
        // Hidden files are listed too, so a leftover temporary copy beside disk.img would fail the
        // check.
        EXPECT_EQ(QDir(downloads()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("disk.img")});
        EXPECT_TRUE(read(QDir(downloads()).filePath(QStringLiteral("disk.img"))) == file.content);
        ASSERT_EQ(list().size(), 1);
        EXPECT_EQ(list().first().status, TransferStatus::Completed);
        EXPECT_EQ(list().first().fileName, QStringLiteral("disk.img"));
        // No part folder or file of any kind may remain once the transfer is complete.
        EXPECT_EQ(QDir(home.partials()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

TEST_F(CliDownload, AListThatCannotBeSavedIsToldOnStderrAndEndsWithTheDiskStatus)
{
    ScriptedServer server;
    server.serve("/small.txt", servedFile(120));
    CliResult result;
    {
        // Room for the file, none for the list (a list of one record is several hundred bytes).
        const FileSizeLimit full(200);
        result = run({QStringLiteral("-d"), downloads(), server.url("/small.txt").toString()});
    }
    // Exit status 6 though the file itself arrived.
    EXPECT_EQ(result.exitCode, 6) << result.err.toStdString();
    // The save failure must be reported exactly once, not for every attempt to write the list.
    EXPECT_EQ(result.err.count(QStringLiteral("could not be saved")), 1) << "told once: " << result.err.toStdString();
    // servedFile with the same size and default seed reproduces the served bytes, so it serves as
    // the expected content.
    EXPECT_EQ(read(QDir(downloads()).filePath(QStringLiteral("small.txt"))), servedFile(120).content);
}

} // namespace
} // namespace pelumbra::test
