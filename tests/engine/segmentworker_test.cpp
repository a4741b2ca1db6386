/*
 * Drives SegmentWorker, which downloads one byte span of a file into its own part file, against a
 * scripted local HTTP server. Most tests call runWorker with a WorkerSetup from spanSetup. They
 * then check the request the server saw, the progress reported, the failure kind and the bytes
 * left in the part. The others build a worker directly to cancel it or watch it while a request is
 * still open. Server hooks rewrite or stall the normal reply, and filesystem tricks force write
 * errors. A resume re-requests the last 64 KiB on disk and compares them before appending.
 */
#include "engineruns.h"
#include "support/filesizelimit.h"
#include "support/printers.h"
#include "support/scriptedserver.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <sys/resource.h>
#include <thread>

using namespace pelumbra;
using namespace pelumbra::test;

namespace {

// Larger than the one-million-byte span most tests use, so 200,000 bytes lie beyond it for the
// open-ended span.
constexpr qint64 kFileSize = 1'200'000;
const QByteArray kEtag = "\"5f3a-124f80\"";
const QByteArray kDate = "Tue, 03 Jun 2025 10:00:00 GMT";

// i * 7 alone would repeat every 256 bytes, and adding i / 251 shifts each block, so a 256-byte
// shift no longer gives the same bytes. For i = 251 the byte is (1757 + 1) & 0xff = 222.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

class SegmentWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every part path lives in this temporary folder, which is removed with its contents when
        // the fixture is destroyed.
        ASSERT_TRUE(folder.isValid());
        // Serves the patterned content at /file.bin with the ETag and date that the setups below
        // expect.
        server.serve("/file.bin", {content, true, kEtag, kDate});
    }

    // Part files are named by segment index: index 1 is parts/part-1.tmp.
    QString partPath(int index = 0) const { return folder.path() + QStringLiteral("/parts/part-%1.tmp").arg(index); }

    // Creates the parts folder first, so a part can be planted before any worker has run. Truncate
    // replaces whatever an earlier case left.
    void writePart(const QByteArray &bytes, int index = 0) const
    {
        QDir().mkpath(folder.path() + QStringLiteral("/parts"));
        QFile file(partPath(index));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readPart(int index = 0) const
    {
        QFile file(partPath(index));
        // A missing part reads as empty, which tests use to check that nothing was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The first million bytes as one ranged span, with the file's ETag.
    WorkerSetup spanSetup() const
    {
        // Positionally: URL, span (segment 0, bytes 0 to 999,999 inclusive), file size, part path,
        // ranges on, ETag and Last-Modified.
        return {server.url("/file.bin"), ByteSpan{0, 0, 999'999}, kFileSize, partPath(), true,
                QString::fromLatin1(kEtag), QString::fromLatin1(kDate)};
    }

    const QByteArray content = pattern(kFileSize);
    QTemporaryDir folder{temporaryHome() + QStringLiteral("/worker-XXXXXX")};
    ScriptedServer server;
};

TEST_F(SegmentWorkerTest, ResumesWithTheExactMissingRangeAndReportsEveryByte)
{
    writePart(content.left(300'000));
    const WorkerRun run = runWorker(spanSetup());

    EXPECT_FALSE(run.failure) << run.failure->message().toStdString();
    ASSERT_EQ(server.requestCount(), 1);
    const ReceivedRequest request = server.lastRequest();
    // From 64 KiB early: those bytes are compared with the part's end, not appended.
    EXPECT_EQ(request.header("Range"), "bytes=234464-999999");
    EXPECT_EQ(request.header("If-Range"), kEtag);
    // Identity encoding keeps the offsets in the Range header equal to offsets in the file.
    EXPECT_EQ(request.header("Accept-Encoding"), "identity");
    // Only the 1,000,000 − 300,000 = 700,000 appended bytes count as progress. The re-read overlap
    // does not count.
    EXPECT_EQ(run.progressSum, 700'000);
    EXPECT_EQ(readPart(), content.left(1'000'000));
}

TEST_F(SegmentWorkerTest, IfRangeCarriesTheETagElseLastModifiedElseNothing)
{
    struct Case
    {
        const char *question;
        std::optional<QString> etag;
        std::optional<QString> lastModified;
        std::optional<QByteArray> ifRange;
    };
    const Case cases[] = {
        {"both validators", QString::fromLatin1(kEtag), QString::fromLatin1(kDate), kEtag},
        {"ETag only", QString::fromLatin1(kEtag), std::nullopt, kEtag},
        {"Last-Modified only", std::nullopt, QString::fromLatin1(kDate), kDate},
        {"no validator", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        // With no part on disk there is nothing to re-read, so the Range is exactly the span's
        // 1000–1999.
        QFile::remove(partPath());
        WorkerSetup setup = spanSetup();
        setup.span = {0, 1000, 1999};
        setup.etag = c.etag;
        setup.lastModified = c.lastModified;
        runWorker(setup);
        EXPECT_EQ(server.lastRequest().header("Range"), "bytes=1000-1999");
        EXPECT_EQ(server.lastRequest().header("If-Range"), c.ifRange);
    }
}

TEST_F(SegmentWorkerTest, CompletePartFileNeedsNoRequest)
{
    writePart(content.left(1'000'000));
    const WorkerRun run = runWorker(spanSetup());
    EXPECT_FALSE(run.failure);
    // With the part already as long as the span, the completion runs inside the run call itself.
    EXPECT_TRUE(run.completedOnCallingThread);
    EXPECT_EQ(run.progressCalls, 0);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(readPart().size(), 1'000'000);
    EXPECT_FALSE(run.millisecondsToAnswer); // nothing was asked: no set-up measured
}

// What a new connection costs on this server decides whether a split is worth it.
TEST_F(SegmentWorkerTest, MeasuresHowLongTheServerTookToAnswer)
{
    // Returning nullopt after the delay leaves the normal file reply in place, so only the wait
    // before answering is stretched.
    server.setHook([](const ReceivedRequest &) -> std::optional<ScriptedReply> {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return std::nullopt;
    });
    const WorkerRun run = runWorker(spanSetup());
    EXPECT_FALSE(run.failure);
    ASSERT_TRUE(run.millisecondsToAnswer);
    EXPECT_GE(*run.millisecondsToAnswer, 300);
    // The upper bound stops a hung run from passing.
    EXPECT_LT(*run.millisecondsToAnswer, 10'000);
}

TEST_F(SegmentWorkerTest, OverlongPartFileIsCutBackToItsSpan)
{
    // The span was shortened after its connection had written past the new end.
    writePart(content.left(1'000'000) + QByteArray(200'000, 'x'));
    // The span is already complete on disk, so no request is sent and the part is cut to 1,000,000
    // bytes.
    const WorkerRun run = runWorker(spanSetup());
    EXPECT_FALSE(run.failure);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(readPart(), content.left(1'000'000));

    writePart(content.left(1'000'000) + QByteArray(200'000, 'x'));
    // A span ending at 499,999 cuts the same overlong part to 500,000 bytes.
    WorkerSetup shorter = spanSetup();
    shorter.span.end = 499'999;
    EXPECT_FALSE(runWorker(shorter).failure);
    EXPECT_EQ(readPart(), content.left(500'000));
}

TEST_F(SegmentWorkerTest, WithoutRangesThePartFileStartsOverFromTheFirstByte)
{
    writePart(QByteArray(12'345, 'x'));
    WorkerSetup setup = spanSetup();
    // Without ranges the span runs open-ended from byte 0, and the 12,345 stale bytes are dropped
    // rather than resumed.
    setup.useRange = false;
    setup.span = {0, 0, std::nullopt};
    const WorkerRun run = runWorker(setup);
    EXPECT_FALSE(run.failure);
    EXPECT_EQ(server.lastRequest().header("Range"), std::nullopt);
    EXPECT_EQ(server.lastRequest().header("If-Range"), std::nullopt);
    // Every byte is new, so progress equals the full 1,200,000.
    EXPECT_EQ(run.progressSum, kFileSize);
    EXPECT_EQ(readPart(), content);
}

TEST_F(SegmentWorkerTest, ResumeOverBytesTheServerNoLongerHasEmptiesThePartAndAppendsNothing)
{
    // The same validators, other bytes in the last 64 KiB before the resume point: a file
    // rebuilt behind an unchanged ETag. One differing byte is enough.
    for (const qint64 changedAt : {qint64(299'999), qint64(234'464)}) {
        SCOPED_TRACE(changedAt);
        QByteArray onDisk = content.left(300'000);
        // The two positions are the last byte before the resume point and the first byte of the
        // compared window (300,000 − 65,536 = 234,464).
        onDisk[changedAt] = char(onDisk[changedAt] ^ 0x01);
        writePart(onDisk);
        const WorkerRun run = runWorker(spanSetup());
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->transferError(), TransferError::resumedDataChanged());
        EXPECT_EQ(run.progressSum, 0);
        // The whole part is emptied, not only the compared window.
        EXPECT_EQ(readPart().size(), 0);
    }
}

TEST_F(SegmentWorkerTest, OpenEndedSpanAsksUpToTheLastByteOfTheFile)
{
    // Segment 1 already holds 50,000 bytes from file offset 1,000,000.
    writePart(content.mid(1'000'000, 50'000), 1);
    WorkerSetup setup = spanSetup();
    // With no end, the span runs to the last byte, 1,200,000 − 1 = 1,199,999. The part's 50,000
    // bytes are fewer than 64 KiB, so all of them are re-read and the range starts at the span's
    // start.
    setup.span = {1, 1'000'000, std::nullopt};
    setup.partPath = partPath(1);
    const WorkerRun run = runWorker(setup);
    EXPECT_FALSE(run.failure);
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=1000000-1199999"); // the whole part is the overlap
    EXPECT_EQ(readPart(1), content.mid(1'000'000));
}

TEST_F(SegmentWorkerTest, AnswersThatDoNotMatchTheRequestWriteNothing)
{
    struct Case
    {
        const char *question;
        std::function<void(ScriptedReply &)> alter;
        TransferError error;
    };
    // Builds an alteration that replaces only the Content-Range header of the normal reply.
    const auto contentRange = [](const char *value) {
        return [value](ScriptedReply &r) { r.setHeader("Content-Range", value); };
    };
    // A 200 to a ranged request counts as serverChanged. A Content-Range with the wrong start, end
    // or total, or none at all, counts as invalidContentRange. Other statuses are rejected with
    // their own code.
    const Case cases[] = {
        {"whole file instead of the range", [](ScriptedReply &r) { r.status = 200; r.removeHeader("Content-Range"); },
         TransferError::serverChanged()},
        {"range starts elsewhere", contentRange("bytes 400000-999999/1200000"), TransferError::invalidContentRange()},
        {"range ends elsewhere", contentRange("bytes 300000-999998/1200000"), TransferError::invalidContentRange()},
        {"total not given", contentRange("bytes 300000-999999/*"), TransferError::invalidContentRange()},
        {"another total", contentRange("bytes 300000-999999/1200001"), TransferError::invalidContentRange()},
        {"no Content-Range", [](ScriptedReply &r) { r.removeHeader("Content-Range"); },
         TransferError::invalidContentRange()},
        {"not found", [](ScriptedReply &r) { r.status = 404; }, TransferError::rejectedStatus(404)},
        {"not satisfiable", [](ScriptedReply &r) { r.status = 416; }, TransferError::rejectedStatus(416)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        writePart(content.left(300'000));
        // Starts from the server's normal reply to the request and applies one case's change.
        server.setHook([&](const ReceivedRequest &request) {
            ScriptedReply r = server.fileReply(request);
            c.alter(r);
            return r;
        });
        const WorkerRun run = runWorker(spanSetup());
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->transferError(), c.error) << run.failure->message().toStdString();
        // Each mismatch is caught before any byte is written or reported, so the 300,000 bytes on
        // disk stay as they were.
        EXPECT_EQ(run.progressCalls, 0);
        EXPECT_EQ(readPart(), content.left(300'000));
    }
}

TEST_F(SegmentWorkerTest, StatusOutsideSuccessIsRejectedWithoutRanges)
{
    // A 503 with a body: without ranges too, that body must not reach the part file.
    server.setHook([](const ReceivedRequest &) {
        ScriptedReply r;
        r.status = 503;
        r.body = "busy";
        return r;
    });
    WorkerSetup setup = spanSetup();
    setup.useRange = false;
    const WorkerRun run = runWorker(setup);
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->transferError(), TransferError::rejectedStatus(503));
    EXPECT_EQ(readPart(), QByteArray());
}

TEST_F(SegmentWorkerTest, BodyShortOrLongIsIncompleteAndTheNextRunRepairsIt)
{
    struct Case
    {
        const char *question;
        qint64 bytesChanged; // negative: fewer bytes than asked
        qint64 partAfterFailure;
        const char *nextRange; // none: no request at all
    };
    // Ten bytes short leaves 999,990 on disk, so the next run re-reads 65,536 of them and asks
    // from 999,990 − 65,536 = 934,454.
    const Case cases[] = {
        {"ten bytes short", -10, 999'990, "bytes=934454-999999"},
        // The surplus is cut off: the span is complete on disk without another request.
        {"five bytes of surplus", 5, 1'000'005, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        QFile::remove(partPath());
        // Captures the loop's case by reference. The hook is cleared after each first run and
        // replaced before the next case.
        server.setHook([&](const ReceivedRequest &request) {
            ScriptedReply r = server.fileReply(request);
            if (c.bytesChanged < 0)
                r.body.chop(-c.bytesChanged);
            else
                r.body += QByteArray(c.bytesChanged, '+');
            return r;
        });
        WorkerRun run = runWorker(spanSetup());
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->transferError(), TransferError::incompletePart());
        // The short or extra bytes are all written and reported before the length mismatch ends
        // the run.
        EXPECT_EQ(readPart().size(), c.partAfterFailure);
        EXPECT_EQ(run.progressSum, c.partAfterFailure);

        // Back to the normal reply, so the repair run gets correct bytes.
        server.setHook(nullptr);
        const int requestsBefore = server.requestCount();
        run = runWorker(spanSetup());
        EXPECT_FALSE(run.failure);
        EXPECT_EQ(server.requestCount(), requestsBefore + (c.nextRange ? 1 : 0));
        if (c.nextRange) {
            EXPECT_EQ(server.lastRequest().header("Range"), c.nextRange);
        }
        EXPECT_EQ(readPart(), content.left(1'000'000));
    }
}

TEST_F(SegmentWorkerTest, ConnectionLostMidBodyGivesThePlatformsTextAndKeepsTheBytes)
{
    server.setHook([&](const ReceivedRequest &request) {
        ScriptedReply r = server.fileReply(request);
        // Content-Length keeps promising the full body while only 400,000 bytes are sent, so the
        // connection ends early.
        r.declaredLength = r.body.size();
        r.body.truncate(400'000);
        return r;
    });
    const WorkerRun run = runWorker(spanSetup());
    ASSERT_TRUE(run.failure);
    // No TransferError: the failure carries the network layer's message. The 400,000 received
    // bytes stay on disk and are counted.
    EXPECT_FALSE(run.failure->transferError());
    EXPECT_FALSE(run.failure->isCancellation());
    EXPECT_EQ(readPart(), content.left(400'000));
    EXPECT_EQ(run.progressSum, 400'000);
}

TEST_F(SegmentWorkerTest, CancellingAStalledRequestEndsItAtOnce)
{
    server.setHook([&](const ReceivedRequest &request) {
        ScriptedReply r = server.fileReply(request);
        // The headers arrive but the body never does, so only a cancel can end the request.
        r.stall = ScriptedReply::Stall::AfterHeaders;
        return r;
    });
    std::promise<std::optional<TransferFailure>> promise;
    auto future = promise.get_future();
    // Arguments as in spanSetup but without validators, with a progress callback that ignores the
    // counts.
    SegmentWorker worker(*httpClient(), server.url("/file.bin"), {0, 0, 999'999}, kFileSize, partPath(), true, std::nullopt,
                         std::nullopt, [](qint64) {});
    worker.run([&](std::optional<TransferFailure> failure) { promise.set_value(std::move(failure)); });
    // Waits until the request has reached the server, so the cancel hits a running request.
    ASSERT_TRUE(server.waitForRequests(1));

    QElapsedTimer timer;
    timer.start();
    worker.cancel();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The cancel must end the stalled request within a second, not by a timeout.
    EXPECT_LT(timer.elapsed(), 1000);
    const auto failure = future.get();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isCancellation());
    worker.cancel(); // after the end: no effect
}

// A connection that sends 100,000 bytes and goes quiet has them on disk within half a second,
// while its request still runs: a kill at that moment loses none of them. The worker also
// says how long the connection has been silent, which decides when its span is handed over.
TEST_F(SegmentWorkerTest, BytesOfAConnectionThatWentQuietReachTheDiskWhileItRuns)
{
    // Sends the first 100,000 bytes of a longer declared body, then holds the connection open.
    server.setHook([&](const ReceivedRequest &request) {
        ScriptedReply r = server.fileReply(request);
        r.declaredLength = r.body.size();
        r.body = r.body.left(100'000);
        r.stall = ScriptedReply::Stall::AfterBody;
        return r;
    });
    std::promise<std::optional<TransferFailure>> promise;
    auto future = promise.get_future();
    auto written = std::make_shared<std::atomic<qint64>>(0);
    SegmentWorker worker(*httpClient(), server.url("/file.bin"), {0, 0, 999'999}, kFileSize, partPath(), true, std::nullopt,
                         std::nullopt, [written](qint64 bytes) { *written += bytes; });
    worker.run([&](std::optional<TransferFailure> failure) { promise.set_value(std::move(failure)); });

    const auto onDisk = [&] { return QFileInfo(partPath()).size(); };
    // qWaitFor keeps the event loop running while it polls, for up to 5 seconds, until the part
    // reaches 100,000 bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onDisk() == 100'000; }, 5000)) << onDisk();
    EXPECT_EQ(future.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "the request still runs";
    EXPECT_EQ(*written, 100'000) << "the count says what is on disk";
    EXPECT_EQ(readPart(), content.left(100'000));
    // Silence grows once the bytes stop arriving, and it reaches 600 ms while the request is still
    // open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker.millisecondsSilent() >= 600; }, 5000));
    worker.cancel();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // Cancelling loses none of the bytes already on disk.
    EXPECT_EQ(onDisk(), 100'000);
}

// A server that is slow to answer is not a stalled body: its connection counts as silent only
// from its answer on, so its span is never handed over while it waits.
TEST_F(SegmentWorkerTest, AServerStillToAnswerIsNotSilent)
{
    server.setHook([&](const ReceivedRequest &request) {
        ScriptedReply r = server.fileReply(request);
        // The request is received, but no headers are sent back.
        r.stall = ScriptedReply::Stall::BeforeHeaders;
        return r;
    });
    std::promise<std::optional<TransferFailure>> promise;
    SegmentWorker worker(*httpClient(), server.url("/file.bin"), {0, 0, 999'999}, kFileSize, partPath(), true, std::nullopt,
                         std::nullopt, [](qint64) {});
    worker.run([&](std::optional<TransferFailure> failure) { promise.set_value(std::move(failure)); });
    ASSERT_TRUE(server.waitForRequests(1));
    QTest::qWait(300); // long enough for silence to show, were it counted
    EXPECT_EQ(worker.millisecondsSilent(), 0);
    worker.cancel();
    // Cancel also ends a request that is still waiting for headers.
    EXPECT_EQ(promise.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(SegmentWorkerTest, CancelBeforeRunStopsItWithoutTouchingAnything)
{
    SegmentWorker worker(*httpClient(), server.url("/file.bin"), {0, 0, 999'999}, kFileSize, partPath(), true, std::nullopt,
                         std::nullopt, [](qint64) {});
    // Cancelled before run: run reports the cancellation before it returns, creates no part file
    // and sends no request.
    worker.cancel();
    // The outer optional records whether the completion ran, and the inner one holds its failure.
    std::optional<std::optional<TransferFailure>> outcome;
    worker.run([&](std::optional<TransferFailure> failure) { outcome = std::move(failure); });
    ASSERT_TRUE(outcome && *outcome);
    EXPECT_TRUE((*outcome)->isCancellation());
    EXPECT_FALSE(QFile::exists(partPath()));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(SegmentWorkerTest, InactivityEndsAStalledBody)
{
    server.setHook([&](const ReceivedRequest &request) {
        ScriptedReply r = server.fileReply(request);
        r.stall = ScriptedReply::Stall::AfterHeaders;
        return r;
    });
    WorkerSetup setup = spanSetup();
    // One second without body bytes is enough to end the stalled request as too slow.
    setup.inactivityTimeoutSeconds = 1;
    const WorkerRun run = runWorker(setup);
    ASSERT_TRUE(run.failure);
    EXPECT_FALSE(run.failure->isCancellation());
    EXPECT_TRUE(run.failure->message().contains(QStringLiteral("too slow"), Qt::CaseInsensitive))
        << run.failure->message().toStdString();
}

TEST_F(SegmentWorkerTest, RedirectToAFileUrlIsNotFollowed)
{
    server.setHook([](const ReceivedRequest &) {
        ScriptedReply r;
        r.status = 302;
        // A redirect to a local file: the worker fails instead of following it, after one request
        // and with nothing written.
        r.setHeader("Location", "file:///etc/hostname");
        return r;
    });
    const WorkerRun run = runWorker(spanSetup());
    ASSERT_TRUE(run.failure);
    EXPECT_FALSE(run.failure->isCancellation());
    EXPECT_FALSE(run.failure->transferError());
    EXPECT_EQ(readPart(), QByteArray());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(SegmentWorkerTest, PartFolderThatCannotBeCreatedFailsBeforeAnyRequest)
{
    // A regular file where the parts folder should be makes creating the folder fail with the
    // platform's Not a directory error.
    QFile blocker(folder.path() + QStringLiteral("/not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WorkerSetup setup = spanSetup();
    setup.partPath = blocker.fileName() + QStringLiteral("/part-0.tmp");
    const WorkerRun run = runWorker(setup);
    ASSERT_TRUE(run.failure);
    EXPECT_FALSE(run.failure->transferError());
    EXPECT_TRUE(run.failure->message().contains(QStringLiteral("Not a directory"))) << run.failure->message().toStdString();
    // The folder is made before any request, so the server sees nothing.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(SegmentWorkerTest, FullDiskIsReportedAsTheWriteError)
{
    QDir().mkpath(folder.path() + QStringLiteral("/parts"));
    // Linking the part path to /dev/full makes every write fail with No space left on device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), partPath()));
    const WorkerRun run = runWorker(spanSetup());
    ASSERT_TRUE(run.failure);
    EXPECT_FALSE(run.failure->transferError());
    EXPECT_TRUE(run.failure->message().contains(QStringLiteral("No space left on device")))
        << run.failure->message().toStdString();
    // Nothing could be written, so nothing is reported as progress.
    EXPECT_EQ(run.progressCalls, 0);
}

TEST_F(SegmentWorkerTest, WriteFailureMidBodyKeepsExactlyTheReportedChunks)
{
    server.setHook([&](const ReceivedRequest &request) {
        ScriptedReply r = server.fileReply(request);
        // Sends the body in 64 KiB pieces 5 ms apart, so several writes succeed before the size
        // limit stops one.
        r.dripBytes = 64 * 1024;
        r.dripDelayMs = 5;
        return r;
    });
    WorkerRun run;
    {
        // Held only inside these braces, so the run's writes past 500,000 bytes fail with File too
        // large, as the assertions below expect.
        FileSizeLimit limit(500'000);
        run = runWorker(spanSetup());
    }
    ASSERT_TRUE(run.failure);
    EXPECT_FALSE(run.failure->transferError()) << "not incompletePart";
    EXPECT_TRUE(run.failure->message().contains(QStringLiteral("File too large"))) << run.failure->message().toStdString();
    EXPECT_GT(run.progressSum, 0);
    EXPECT_LE(run.progressSum, 500'000);
    // The part holds exactly the bytes reported as progress, and they are the file's first bytes.
    EXPECT_EQ(readPart(), content.left(run.progressSum));
}

} // namespace
