// Runs of whole transfers against the scripted loopback server.
#include "transferbed.h"

#include "model/transfererror.h"
#include "support/messagelog.h"
#include "support/printers.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <thread>

namespace pelumbra::test {
namespace {

class ExecutionTest : public TransferBed
{
protected:
    // A paused transfer of `content` planned as `spans`, with the given part files on disk
    // (each holding the first `sizes[i]` bytes of span i) and the server's validators.
    QUuid pausedTransfer(const QUrl &url, const QByteArray &content, const QList<ByteSpan> &spans,
                         const QList<qint64> &sizes, const QString &name = QStringLiteral("file.bin"))
    {
        DownloadItem item = record(TransferStatus::Paused, name);
        item.sourceURL = url.toString();
        item.destinationFolder = downloads();
        item.totalBytes = content.size();
        item.rangeSupported = true;
        item.etag = QStringLiteral("\"v1\"");
        item.spans = spans;
        for (int i = 0; i < spans.size(); ++i) {
            writeFile(QDir(partFolder(item.id)).filePath(QStringLiteral("part-%1.tmp").arg(spans[i].index)),
                      content.mid(spans[i].start, sizes.value(i)));
            item.receivedBytes += sizes.value(i);
        }
        return insert(item);
    }
};

TEST_F(ExecutionTest, SegmentedDownloadIsByteIdenticalAndCleansUp)
{
    const QByteArray content = randomBytes(3'000'000);
    const QUrl url = serve("/data/archive.bin", content);
    startManager();
    const QUuid id = add(url);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed));
    const DownloadItem done = current(id);
    EXPECT_EQ(done.fileName, QStringLiteral("archive.bin"));
    EXPECT_EQ(done.receivedBytes, content.size());
    EXPECT_EQ(done.speedBytesPerSecond, 0);
    EXPECT_FALSE(done.errorMessage);
    EXPECT_EQ(done.spans.size(), 8); // min(8 connections, 3,000,000 / 256,000)
    EXPECT_EQ(done.etag, QStringLiteral("\"v1\""));
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("archive.bin"))) == content);
    EXPECT_FALSE(QFileInfo::exists(partFolder(id)));
    EXPECT_EQ(manager->runningTaskCount(), 0);
    // The probe, then one request per span.
    EXPECT_EQ(server.requestCount(), 9);
    EXPECT_EQ(rangeStarts().size(), 8);
}

// A server without ranges answers the probe with the whole file: that answer is the download. The
// link answers only once, as some one-time links do; a second request would get a 410.
TEST_F(ExecutionTest, ServerWithoutRangesIsDownloadedFromTheProbesOwnAnswer)
{
    const QByteArray content = randomBytes(2'500'000);
    ServedFile file;
    file.honourRanges = false;
    const QUrl url = serve("/plain.bin", content, file);
    std::atomic<int> answered{0};
    server.setHook([&answered](const ReceivedRequest &) -> std::optional<ScriptedReply> {
        if (answered++ == 0)
            return std::nullopt;
        ScriptedReply gone;
        gone.status = 410;
        return gone;
    });
    startManager();
    const QUuid id = add(url);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(current(id).spans, (QList<ByteSpan>{ByteSpan{0, 0, content.size() - 1}}));
    EXPECT_EQ(current(id).rangeSupported, false);
    EXPECT_EQ(current(id).receivedBytes, content.size());
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("plain.bin"))) == content);
    EXPECT_EQ(server.requestCount(), 1);
}

// Some servers answer the probe's one byte with the whole file as a 206: ranges work, and that
// body is the front of the file, so the first span is not asked for again. Sent at once, the
// body is all on disk before the spans are planned; dripped, it is still arriving.
TEST_F(ExecutionTest, WholeFileAnsweredToTheFirstByteBecomesTheFirstSpan)
{
    const QByteArray content = randomBytes(3'000'000);
    const QUrl atOnce = serve("/at-once.bin", content);
    const QUrl dripped = serve("/dripped.bin", content);
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        ScriptedReply reply = server.fileReply(request);
        if (request.header("Range") == QByteArray("bytes=0-0")) {
            reply.body = content;
            reply.setHeader("Content-Range", "bytes 0-2999999/3000000");
        }
        if (request.target.startsWith("/dripped")) {
            reply.dripBytes = 64 * 1024;
            reply.dripDelayMs = 2;
        }
        return reply;
    });
    startManager();
    qint64 mostCounted = 0;
    QObject::connect(manager.get(), &DownloadManager::itemUpdated, [&](int row) {
        mostCounted = std::max(mostCounted, manager->items().at(row).receivedBytes);
    });

    for (const QUrl &url : {atOnce, dripped}) {
        SCOPED_TRACE(url.path().toStdString());
        const QUuid id = add(url);
        ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(current(id).rangeSupported, true);
        EXPECT_EQ(current(id).receivedBytes, content.size());
        EXPECT_TRUE(fileContent(downloaded(QFileInfo(url.path()).fileName())) == content);
        EXPECT_LE(mostCounted, content.size());
        // The probe, then the seven spans after the first: its bytes came with the probe.
        QList<QByteArray> ranges;
        for (const ReceivedRequest &request : server.requests()) {
            if (request.target == url.path().toUtf8())
                ranges.append(request.header("Range").value_or(QByteArray()));
        }
        EXPECT_EQ(ranges.size(), 8);
        EXPECT_EQ(ranges.count("bytes=0-0"), 1);
        for (const QByteArray &range : std::as_const(ranges))
            EXPECT_FALSE(range.startsWith("bytes=0-") && range != "bytes=0-0") << range.toStdString();
    }
}

// The probe's own answer is the download of a server without ranges: a pause while its body
// arrives stops that request, and the resume starts the file again from its first byte.
TEST_F(ExecutionTest, PauseWhileTheProbesBodyArrivesStopsItAndTheResumeStartsOver)
{
    const QByteArray content = randomBytes(2'000'000);
    ServedFile file;
    file.honourRanges = false;
    file.dripBytes = 16 * 1024;
    file.dripDelayMs = 10;
    const QUrl url = serve("/plain-slow.bin", content, file);
    startManager();
    const QUuid id = add(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->item(id) && manager->item(id)->receivedBytes > 0; }, 10000));

    manager->pause(id);
    ASSERT_TRUE(waitForRunsToEnd(2000)); // the probe's request stops at once
    EXPECT_EQ(current(id).status, TransferStatus::Paused);
    EXPECT_EQ(server.requestCount(), 1);

    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        ScriptedReply reply = server.fileReply(request);
        reply.dripBytes = 0; // the second attempt at full speed
        return reply;
    });
    manager->resume(id);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("plain-slow.bin"))) == content);
    EXPECT_EQ(server.requestCount(), 2);
    for (const ReceivedRequest &request : server.requests())
        EXPECT_EQ(request.header("Range"), QByteArray("bytes=0-0")) << "each attempt is one probe, read to its end";
}

TEST_F(ExecutionTest, EmptyRemoteFileCompletesAsEmptyFile)
{
    struct Case
    {
        const char *name;
        bool honourRanges;
    };
    const Case kCases[] = {{"answered 416 bytes */0", true}, {"answered 200 with length 0", false}};
    startManager();
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        ServedFile file;
        file.honourRanges = c.honourRanges;
        const QByteArray path = QByteArray("/empty-") + (c.honourRanges ? "ranged" : "plain") + ".txt";
        const QUuid id = add(serve(path, QByteArray(), file));
        ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(current(id).receivedBytes, 0);
        const QFileInfo finished(downloaded(current(id).fileName));
        EXPECT_TRUE(finished.exists());
        EXPECT_EQ(finished.size(), 0);
    }
}

TEST_F(ExecutionTest, ResumedTransferKeepsItsSpansAndFetchesOnlyWhatIsMissing)
{
    const QByteArray content = randomBytes(1'200'000);
    const QUrl url = serve("/resume.bin", content);
    startManager(false);
    manager->setConnectionCount(16); // not consulted: the data on disk is still valid
    const QList<ByteSpan> spans{{0, 0, 599'999}, {1, 600'000, 1'199'999}};
    const QUuid id = pausedTransfer(url, content, spans, {300'000, 600'000});

    manager->resume(id);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed));
    EXPECT_EQ(current(id).spans, spans);
    EXPECT_EQ(current(id).connectionCount, 16);
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("file.bin"))) == content);
    // Span 1 was complete: no request. Span 0 asked for its missing half only, from 64 KiB
    // early: those bytes are compared with the end of the part file, never appended.
    EXPECT_EQ(rangeStarts(), QList<qint64>{300'000 - 65'536});
}

TEST_F(ExecutionTest, AFileChangedBehindTheSameValidatorsIsNeverContinued)
{
    // A mirror rebuilt the file: the same size and ETag, other bytes from 250,000 on.
    const QByteArray before = randomBytes(1'200'000);
    QByteArray after = before;
    for (qsizetype i = 250'000; i < after.size(); ++i)
        after[i] = char(after[i] ^ 0x5a);
    const QUrl url = serve("/rebuilt.bin", after);
    startManager(false);
    const QUuid id = pausedTransfer(url, before, {{0, 0, 599'999}, {1, 600'000, 1'199'999}}, {300'000, 100'000});

    MessageLog log(*manager);
    manager->resume(id);
    // The data on disk is discarded and the file downloaded as it is now, from the start.
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(current(id).fileName)) == after);
    EXPECT_FALSE(QFileInfo::exists(partFolder(id)));
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_EQ(log.messages[0].kind, UserMessage::Kind::Info);
    EXPECT_TRUE(log.messages[0].text.contains(QStringLiteral("starts again from the beginning")))
        << log.messages[0].text.toStdString();
}

// Whatever was on disk at the kill, a resume writes nothing new before the server's bytes matched
// bytes already held: an empty span compares the end of the span before it, and where no span
// can (only the first span is missing), a request of its own compares first.
TEST_F(ExecutionTest, AResumeIsCheckedEvenWhenItsSpansHoldNothingOfTheirOwn)
{
    struct Case
    {
        const char *name;
        QList<qint64> sizes;
        QList<qint64> startsWhenUnchanged; // the ranged requests, in the order they came
    };
    const QList<ByteSpan> spans{{0, 0, 399'999}, {1, 400'000, 799'999}, {2, 800'000, 1'199'999}};
    const QList<Case> cases{
        {"empty span after a finished one", {400'000, 0, 400'000}, {400'000 - 65'536}},
        {"only the first span missing", {0, 400'000, 400'000}, {800'000 - 65'536, 0}},
    };
    const QByteArray before = randomBytes(1'200'000);
    QByteArray after = before;
    for (char &byte : after)
        byte = char(byte ^ 0x5a);
    startManager(false);
    for (const Case &c : cases) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (changed ? ", changed" : ", unchanged"));
            const QString name = QStringLiteral("%1-%2.bin").arg(c.sizes.indexOf(0)).arg(changed);
            const QUrl url = serve("/" + name.toLatin1(), changed ? after : before);
            const int asked = server.requestCount();
            MessageLog log(*manager);
            const QUuid id = pausedTransfer(url, before, spans, c.sizes, name);
            manager->resume(id);
            ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
            EXPECT_TRUE(fileContent(downloaded(current(id).fileName)) == (changed ? after : before)) << "never a mixed file";
            if (changed) {
                ASSERT_EQ(log.messages.size(), 1);
                EXPECT_TRUE(log.messages[0].text.contains(QStringLiteral("starts again from the beginning")));
                continue;
            }
            QList<qint64> starts;
            for (const ReceivedRequest &request : server.requests().mid(asked)) {
                const QByteArray range = request.header("Range").value_or(QByteArray());
                if (range != "bytes=0-0")
                    starts.append(range.mid(6, range.indexOf('-') - 6).toLongLong());
            }
            EXPECT_EQ(starts, c.startsWhenUnchanged);
            EXPECT_TRUE(log.messages.isEmpty());
        }
    }
}

TEST_F(ExecutionTest, ASizeNoDiskHoldsFailsBeforeTheFirstByteWithAClearMessage)
{
    const QUrl url = serve("/huge.bin", randomBytes(1000));
    server.setHook([](const ReceivedRequest &) -> std::optional<ScriptedReply> {
        ScriptedReply reply;
        reply.status = 206;
        reply.headers = {{"Content-Range", "bytes 0-0/1000000000000000000"}, {"ETag", "\"h1\""}};
        reply.body = "x";
        return reply;
    });
    startManager();
    const QUuid id = add(url);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Failed));
    EXPECT_TRUE(current(id).errorMessage.value_or(QString()).startsWith(QStringLiteral("Not enough free space")))
        << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(server.requestCount(), 1) << "only the probe";
    EXPECT_EQ(current(id).receivedBytes, 0);
}

TEST_F(ExecutionTest, ChangedServerDiscardsTheDataOnDisk)
{
    struct Case
    {
        const char *name;
        std::function<void(DownloadItem &)> recordAsStored;
        bool stale;
    };
    const Case kCases[] = {
        {"ETag changed", [](DownloadItem &r) { r.etag = QStringLiteral("\"v0\""); }, true},
        {"Last-Modified changed",
         [](DownloadItem &r) { r.lastModified = QStringLiteral("Mon, 01 Jan 2024 00:00:00 GMT"); }, true},
        {"size changed", [](DownloadItem &r) { r.totalBytes = 1'300'000; }, true},
        {"range support changed", [](DownloadItem &r) { r.rangeSupported = false; }, true},
        {"no validators stored", [](DownloadItem &r) { r.etag.reset(); r.lastModified.reset(); }, false},
    };
    const QByteArray content = randomBytes(1'200'000);
    ServedFile file;
    file.etag = "\"v1\"";
    file.lastModified = "Tue, 02 Jan 2024 00:00:00 GMT";
    const QUrl url = serve("/changing.bin", content, file);
    startManager(false);
    int caseNumber = 0;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const int requestsBefore = server.requestCount();
        const QString name = QStringLiteral("changing-%1.bin").arg(++caseNumber);
        // Two spans, the first half downloaded; its bytes are junk when the file changed.
        QByteArray onDisk = content;
        if (c.stale)
            onDisk.fill('j', 300'000);
        const QUuid id = pausedTransfer(url, onDisk, {{0, 0, 599'999}, {1, 600'000, 1'199'999}}, {300'000, 0}, name);
        DownloadItem stored = current(id);
        stored.lastModified = QStringLiteral("Tue, 02 Jan 2024 00:00:00 GMT");
        c.recordAsStored(stored);
        ManagerAccess::updateItem(*manager, 0, stored); // inserted at the top

        manager->resume(id);
        ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
        // Planned afresh, the transfer also takes the server's name again.
        if (c.stale)
            EXPECT_TRUE(current(id).fileName.startsWith(QStringLiteral("changing"))) << current(id).fileName.toStdString();
        else
            EXPECT_EQ(current(id).fileName, name);
        EXPECT_TRUE(fileContent(downloaded(current(id).fileName)) == content);
        QFile::remove(downloaded(current(id).fileName));
        QList<qint64> starts;
        const QList<ReceivedRequest> requests = server.requests().mid(requestsBefore);
        for (const ReceivedRequest &request : requests) {
            const QByteArray range = request.header("Range").value_or(QByteArray());
            if (range != "bytes=0-0")
                starts.append(range.mid(6, range.indexOf('-') - 6).toLongLong());
        }
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(starts.value(0), c.stale ? 0 : 300'000 - 65'536) << "span 0 continued from the bytes on disk?";
    }
}

TEST_F(ExecutionTest, ServerNameIsAdoptedOnlyWithNothingOnDisk)
{
    const QByteArray content = randomBytes(400'000);
    ServedFile file;
    file.contentDisposition = "attachment; filename=\"report.pdf\"";
    const QUrl url = serve("/download/latest", content, file);
    startManager(false);

    const QUuid fresh = pausedTransfer(url, content, {}, {}, QStringLiteral("get"));
    const QUuid started = pausedTransfer(url, content, {{0, 0, 399'999}}, {1000}, QStringLiteral("kept.bin"));
    manager->resume(fresh);
    manager->resume(started);
    ASSERT_TRUE(waitForStatus(fresh, TransferStatus::Completed));
    ASSERT_TRUE(waitForStatus(started, TransferStatus::Completed));
    EXPECT_EQ(current(fresh).fileName, QStringLiteral("report.pdf"));
    EXPECT_EQ(current(started).fileName, QStringLiteral("kept.bin"));
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("report.pdf"))) == content);
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("kept.bin"))) == content);
}

TEST_F(ExecutionTest, OneSpanFailingLetsTheOthersFinishAndARetryFetchesOnlyTheRest)
{
    const QByteArray content = randomBytes(1'024'000); // four spans of 256,000 bytes
    const QUrl url = serve("/flaky.bin", content);
    std::atomic<bool> broken{true};
    // Span 1 is refused while the server is "broken".
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (broken && request.header("Range").value_or(QByteArray()).endsWith("-511999")) {
            ScriptedReply reply;
            reply.status = 503;
            return reply;
        }
        return std::nullopt;
    });
    startManager(false);
    manager->setConnectionCount(4);
    const QUuid id = pausedTransfer(url, content, {}, {});
    manager->resume(id);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Failed));
    EXPECT_EQ(current(id).errorMessage, TransferError::rejectedStatus(503).errorDescription());
    const DownloadItem failed = current(id);
    ASSERT_EQ(failed.spans.size(), 4);
    EXPECT_EQ(failed.receivedBytes, 768'000); // the other three spans finished first
    EXPECT_EQ(manager->runningTaskCount(), 0);

    broken = false;
    const int before = server.requestCount();
    manager->resume(id);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed));
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("flaky.bin"))) == content);
    const QList<ReceivedRequest> retry = server.requests().mid(before);
    ASSERT_EQ(retry.size(), 2); // the probe and the missing span
    // From 64 KiB early: the end of span 0 proves the file is still the one on disk.
    EXPECT_EQ(retry.at(1).header("Range"), QByteArray("bytes=190464-511999"));
}

TEST_F(ExecutionTest, PauseDuringTheProbeEndsTheRunWithoutChanges)
{
    const QUrl url = serve("/slow-probe.bin", randomBytes(600'000));
    // The server's thread may look at the flag after this test's body has returned (the run
    // can end before the held probe is let go): it is shared, not a local the hook points to.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    // A failed check leaves the test early: the held probe is let go then too, or the server's
    // thread would never end.
    const auto releaseOnExit = qScopeGuard([release] { *release = true; });
    server.setHook([release](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (request.header("Range") == QByteArray("bytes=0-0")) {
            while (!*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    });
    startManager();
    const QUuid id = add(url);
    ASSERT_TRUE(waitForRequests(1));
    manager->pause(id);
    EXPECT_EQ(manager->runningTaskCount(), 0);
    *release = true;

    ASSERT_TRUE(waitForRunsToEnd());
    const DownloadItem paused = current(id);
    EXPECT_EQ(paused.status, TransferStatus::Paused);
    EXPECT_TRUE(paused.spans.isEmpty());
    EXPECT_FALSE(paused.totalBytes);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ExecutionTest, RemovingARunningTransferLeavesNothingBehind)
{
    const QByteArray content = randomBytes(2'000'000);
    const QUrl url = serve("/big.bin", content);
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        ScriptedReply reply = server.fileReply(request);
        reply.dripBytes = 4096;
        reply.dripDelayMs = 20;
        return reply;
    });
    startManager();
    const QUuid id = add(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->item(id) && manager->item(id)->receivedBytes > 0; }, 10000));

    manager->remove({id});
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(partFolder(id)));
    ASSERT_TRUE(waitForRunsToEnd(2000)); // the connections stop at once
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_FALSE(readFile(listPath()).contains(uuidText(id).toUtf8()));
    EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ExecutionTest, RemovingATransferWhoseMergeIsWaitingLeavesNoPartFolder)
{
    // Every thread of the pool is busy, so the merge of the finished spans waits in its queue
    // until after the removal.
    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore release;
    const int busy = pool->maxThreadCount();
    for (int i = 0; i < busy; ++i)
        pool->start([&release] { release.acquire(); });
    const QByteArray content = randomBytes(300'000);
    const QUrl url = serve("/small.bin", content);
    startManager();
    const QUuid id = add(url);
    // Every byte is in and the spans have ended: the merge waits in the pool's queue.
    const bool joining = QTest::qWaitFor([&] { return manager->isJoining(id); }, 10000);
    manager->remove({id});
    release.release(busy);
    ASSERT_TRUE(joining);

    ASSERT_TRUE(waitForRunsToEnd());
    pool->waitForDone(5000);
    EXPECT_FALSE(QFileInfo::exists(partFolder(id)));
    EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ExecutionTest, PauseStopsStalledConnectionsAtOnceAndKeepsTheBytes)
{
    const QByteArray content = randomBytes(1'000'000);
    const QUrl url = serve("/stall.bin", content);
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (request.header("Range") == QByteArray("bytes=0-0"))
            return std::nullopt;
        ScriptedReply reply = server.fileReply(request);
        reply.stall = ScriptedReply::Stall::AfterHeaders;
        return reply;
    });
    startManager();
    const QUuid id = add(url);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Downloading));
    ASSERT_TRUE(waitForRequests(4)); // the probe and three spans

    manager->pause(id);
    EXPECT_EQ(current(id).status, TransferStatus::Paused);
    EXPECT_EQ(current(id).speedBytesPerSecond, 0);
    ASSERT_TRUE(waitForRunsToEnd(1000)); // well under the 60 s inactivity time-out
    EXPECT_EQ(current(id).status, TransferStatus::Paused);
    EXPECT_FALSE(current(id).errorMessage);
    EXPECT_EQ(current(id).spans.size(), 3);
}

TEST_F(ExecutionTest, UnusableLinkFailsInsteadOfHoldingAPlace)
{
    struct Case
    {
        const char *link;
    };
    const Case kCases[] = {{"http://"}, {"ftp://127.0.0.1/file"}, {"http:///path-only"}, {"not a link at all"}};
    const QUrl good = serve("/good.bin", randomBytes(1000));
    QList<DownloadItem> list;
    for (const Case &c : kCases) {
        DownloadItem item = record(TransferStatus::Queued);
        item.sourceURL = QString::fromLatin1(c.link);
        list.append(item);
    }
    DownloadItem last = record(TransferStatus::Queued, QStringLiteral("good.bin"));
    last.sourceURL = good.toString();
    list.append(last);
    writeList(list);
    manager = makeManager(false);
    manager->setDestinationFolder(downloads());
    manager->setMaxConcurrentFiles(1); // pumps: one place only

    ASSERT_TRUE(waitForStatus(last.id, TransferStatus::Completed));
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        SCOPED_TRACE(kCases[i].link);
        EXPECT_EQ(current(list[i].id).status, TransferStatus::Failed);
        EXPECT_EQ(current(list[i].id).errorMessage, TransferError::unsupportedURL().errorDescription());
    }
}

TEST_F(ExecutionTest, FinishedTorrentInCapitalsIsHandedOn)
{
    workspace->defaultApplications.insert(QStringLiteral("file"), QStringLiteral("transmission.desktop"));
    const QByteArray content = randomBytes(5000);
    const QUrl url = serve("/Linux.TORRENT", content);
    startManager();
    const QUuid id = add(url);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed));
    const QString finished = downloaded(QStringLiteral("Linux.TORRENT"));
    EXPECT_TRUE(fileContent(finished) == content);
    EXPECT_EQ(workspace->opened, QStringList{QUrl::fromLocalFile(finished).toString()});
}

TEST_F(ExecutionTest, NewDestinationFolderAppliesWhenTheTransferStarts)
{
    const QByteArray content = randomBytes(3000);
    const QUrl url = serve("/moved.bin", content);
    startManager(false);
    const QUuid id = pausedTransfer(url, content, {}, {}, QStringLiteral("moved.bin"));
    const QString elsewhere = QDir(downloads()).filePath(QStringLiteral("elsewhere/deeper"));
    manager->setDestinationFolder(elsewhere); // the folder does not exist yet
    manager->resume(id);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed));
    EXPECT_EQ(current(id).destinationFolder, elsewhere);
    EXPECT_TRUE(fileContent(QDir(elsewhere).filePath(QStringLiteral("moved.bin"))) == content);
}

} // namespace
} // namespace pelumbra::test
