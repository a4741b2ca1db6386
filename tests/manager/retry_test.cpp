// Failed connections of a run against the scripted loopback server: what is tried again, from
// where, how often and after how long, and what fails at once.
#include "transferbed.h"

#include "engine/segmentworker.h"
#include "model/transfererror.h"
#include "support/printers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

namespace pelumbra::test {
namespace {

constexpr qint64 kSize = 1'024'000; // four spans of 256,000 bytes
constexpr qint64 kSpan1 = 256'000;

class RetryTest : public TransferBed
{
protected:
    // Serves the file; the first `failures` requests for span 1 get `spoil` applied to their
    // answer. Returns the transfer, added with four connections to a new manager.
    QUuid failingSpan(const QByteArray &path, int failures, std::function<void(ScriptedReply &)> spoil)
    {
        manager.reset();
        forgetServers();
        spoiled = 0;
        const QUrl url = serve(path, content);
        server.setHook([this, failures, spoil](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
            if (!isSpan1(request) || spoiled >= failures)
                return std::nullopt;
            ++spoiled;
            ScriptedReply reply = server.fileReply(request);
            spoil(reply);
            return reply;
        });
        startManager();
        manager->setConnectionCount(4);
        return add(url);
    }

    // A request of span 1 may start up to 64 KiB early, in span 0: those bytes are compared
    // with what span 0 holds.
    static bool isSpan1(const ReceivedRequest &request)
    {
        const QByteArray range = request.header("Range").value_or(QByteArray());
        const qint64 start = range.mid(6, range.indexOf('-') - 6).toLongLong();
        return range.startsWith("bytes=") && start >= kSpan1 - SegmentWorker::kResumeOverlapBytes && start < 2 * kSpan1;
    }

    // The first byte each request for span 1 asked for, in order, from request `from` on.
    QList<qint64> span1Starts(int from = 0) const
    {
        QList<qint64> starts;
        for (const ReceivedRequest &request : server.requests().mid(from)) {
            if (isSpan1(request)) {
                const QByteArray range = *request.header("Range");
                starts.append(range.mid(6, range.indexOf('-') - 6).toLongLong());
            }
        }
        return starts;
    }

    QString errorOf(const QUuid &id) const { return current(id).errorMessage.value_or(QString()); }

    const QByteArray content = randomBytes(kSize);
    std::atomic<int> spoiled{0};
};

TEST_F(RetryTest, TransientFailuresAreTriedAgainFromTheBytesOnDisk)
{
    struct Case
    {
        const char *question;
        std::function<void(ScriptedReply &)> spoil;
        qint64 keptBytes; // what the failed attempt left in the part file
    };
    const Case cases[] = {
        {"a body cut short", [](ScriptedReply &r) { r.declaredLength = r.body.size(); r.body.truncate(100'000); }, 100'000},
        {"a reset after part of the body",
         [](ScriptedReply &r) { r.declaredLength = r.body.size(); r.body.truncate(60'000); r.reset = ScriptedReply::Reset::AfterBody; },
         60'000},
        {"a reset before any answer", [](ScriptedReply &r) { r.reset = ScriptedReply::Reset::BeforeAnswer; }, 0},
        {"HTTP 408", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 408; }, 0},
        {"HTTP 429", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 429; }, 0},
        {"HTTP 500", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 500; }, 0},
        {"HTTP 502", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 502; }, 0},
        {"HTTP 503", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 503; }, 0},
        {"HTTP 504", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 504; }, 0},
    };
    int caseNumber = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        const int before = server.requestCount();
        const QUuid id = failingSpan("/retry-" + QByteArray::number(++caseNumber) + ".bin", 2, c.spoil);

        ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << errorOf(id).toStdString();
        EXPECT_TRUE(fileContent(downloaded(current(id).fileName)) == content);
        const QList<qint64> starts = span1Starts(before);
        // Two failed attempts, then the rest: each from what the part file held, less the bytes
        // asked for again to check them: its own, or 64 KiB with the end of span 0 once span 0
        // is complete.
        ASSERT_EQ(starts.size(), 3);
        qint64 onDisk = 0;
        constexpr qint64 kOverlap = SegmentWorker::kResumeOverlapBytes;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const qint64 checked = kSpan1 + onDisk - starts.at(attempt);
            EXPECT_TRUE(checked == std::min(onDisk, kOverlap) || checked == kOverlap)
                << "attempt " << attempt << " compared " << checked << " bytes";
            onDisk += std::max<qint64>(c.keptBytes - checked, 0);
        }
    }
}

TEST_F(RetryTest, PermanentFailuresEndTheTransferAtOnce)
{
    struct Case
    {
        const char *question;
        std::function<void(ScriptedReply &)> spoil;
        QString message;
    };
    const Case cases[] = {
        {"HTTP 404", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 404; },
         TransferError::rejectedStatus(404).errorDescription()},
        {"HTTP 403", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 403; },
         TransferError::rejectedStatus(403).errorDescription()},
        {"HTTP 401", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 401; },
         TransferError::rejectedStatus(401).errorDescription()},
        {"the file changed (If-Range answered with the whole file)",
         [](ScriptedReply &r) { r.status = 200; r.removeHeader("Content-Range"); },
         TransferError::serverChanged().errorDescription()},
        {"a range other than asked",
         [](ScriptedReply &r) { r.setHeader("Content-Range", "bytes 0-255999/1024000"); },
         TransferError::invalidContentRange().errorDescription()},
        {"compressed although asked not to", [](ScriptedReply &r) { r.setHeader("Content-Encoding", "gzip"); },
         TransferError::unexpectedEncoding().errorDescription()},
    };
    int caseNumber = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        const int before = server.requestCount();
        const QUuid id = failingSpan("/permanent-" + QByteArray::number(++caseNumber) + ".bin", 100, c.spoil);

        ASSERT_TRUE(waitForStatus(id, TransferStatus::Failed));
        EXPECT_EQ(errorOf(id), c.message);
        EXPECT_FALSE(errorOf(id).contains(QStringLiteral("Try again later")));
        EXPECT_EQ(spoiled, 1) << "tried again";
        EXPECT_EQ(current(id).receivedBytes, kSize - kSpan1); // the other spans finished
        ASSERT_TRUE(waitForRunsToEnd());
        EXPECT_EQ(server.requestCount() - before, 5); // the probe and one request per span
    }
}

TEST_F(RetryTest, SpentRetriesFailWithASentenceAndTheServersStatus)
{
    const QUuid id = failingSpan("/busy.bin", 100, [](ScriptedReply &r) {
        r = ScriptedReply();
        r.status = 503;
    });
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Failed));
    EXPECT_EQ(errorOf(id), QStringLiteral("The server is busy (HTTP 503). Try again later."));
    EXPECT_FALSE(errorOf(id).contains(QStringLiteral("Check that the link is valid")));
    // The first attempt and the retries (those turned away while others ran count no attempt).
    EXPECT_GE(spoiled, 1 + fastRetries().retries);
    EXPECT_EQ(current(id).receivedBytes, kSize - kSpan1);
}

TEST_F(RetryTest, ConnectionsKeptClosingFailWithASentenceAndLibcurlsDetail)
{
    const QUuid id = failingSpan("/closing.bin", 100, [](ScriptedReply &r) { r.reset = ScriptedReply::Reset::BeforeAnswer; });
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Failed));
    EXPECT_TRUE(errorOf(id).startsWith(QStringLiteral("The server kept closing the connection."))) << errorOf(id).toStdString();
    EXPECT_TRUE(errorOf(id).contains(QStringLiteral("Recv failure")) || errorOf(id).contains(QStringLiteral("Empty reply")))
        << errorOf(id).toStdString();
    // A connection reset before its answer while others run is turned away, not counted.
    EXPECT_GE(spoiled, 1 + fastRetries().retries);
}

TEST_F(RetryTest, RetryAfterIsHonoured)
{
    std::mutex mutex;
    QList<qint64> times;
    QElapsedTimer clock;
    clock.start();
    const QUrl url = serve("/later.bin", content);
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (!isSpan1(request))
            return std::nullopt;
        std::lock_guard lock(mutex);
        times.append(clock.elapsed());
        if (times.size() > 1)
            return std::nullopt;
        ScriptedReply reply;
        reply.status = 503;
        reply.setHeader("Retry-After", "1");
        return reply;
    });
    startManager(false);
    const QUuid id = insert(rangedRecord(url, QStringLiteral("later.bin"), kSize, {{0, 0, kSpan1 - 1}, {1, kSpan1, kSize - 1}}));
    manager->resume(id);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << errorOf(id).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("later.bin"))) == content);
    std::lock_guard lock(mutex);
    ASSERT_EQ(times.size(), 2);
    EXPECT_GE(times.at(1) - times.at(0), 950) << "the server asked for a second";
}

TEST_F(RetryTest, ServerThatTurnsAwayExtraConnectionsGetsFewer)
{
    const QByteArray big = randomBytes(8 * kSpan1);
    const QUrl url = serve("/limited.bin", big);
    std::atomic<int> turnedAway{0};
    // Two connections at a time, like a server with a limit per client; each drips a little.
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (request.header("Range") == QByteArray("bytes=0-0"))
            return std::nullopt;
        if (server.openConnections() > 2) {
            ++turnedAway;
            ScriptedReply refused;
            refused.status = 503;
            return refused;
        }
        ScriptedReply reply = server.fileReply(request);
        reply.dripBytes = 32 * 1024;
        reply.dripDelayMs = 5;
        return reply;
    });
    startManager();
    manager->setConnectionCount(8);
    const QUuid id = add(url);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << errorOf(id).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("limited.bin"))) == big);
    EXPECT_GT(turnedAway, 0);
}

TEST_F(RetryTest, ProbeTurnedAwayIsTriedAgainButNobodyListeningFailsAtOnce)
{
    const QUrl url = serve("/probe.bin", content);
    std::atomic<int> probes{0};
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (request.header("Range") != QByteArray("bytes=0-0") || ++probes > 2)
            return std::nullopt;
        ScriptedReply reply;
        reply.reset = ScriptedReply::Reset::BeforeAnswer;
        return reply;
    });
    startManager();
    const QUuid id = add(url);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << errorOf(id).toStdString();
    EXPECT_EQ(probes, 3);
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("probe.bin"))) == content);

    QString closed;
    {
        ScriptedServer gone;
        closed = gone.url("/x.bin").toString();
    }
    manager->add(closed);
    const QUuid nobody = manager->items().first().id;
    ASSERT_TRUE(waitForStatus(nobody, TransferStatus::Failed));
    EXPECT_TRUE(errorOf(nobody).startsWith(QStringLiteral("Could not connect to the server."))) << errorOf(nobody).toStdString();
}

// Without ranges every attempt starts over: one cut at the same point each time gets no further,
// and its attempts run out like any others instead of fetching the same bytes forever.
TEST_F(RetryTest, AServerWithoutRangesThatCutsEveryAnswerAtTheSamePointRunsOutOfAttempts)
{
    ServedFile whole;
    whole.honourRanges = false;
    const QUrl url = serve("/cut.bin", content, whole);
    server.setHook([this](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        ScriptedReply reply = server.fileReply(request);
        reply.body.truncate(100'000);
        reply.declaredLength = kSize;
        return reply;
    });
    startManager();
    const QUuid id = add(url);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Failed)) << "requests: " << server.requestCount();
    EXPECT_FALSE(errorOf(id).isEmpty());
    // The probe's answer is the first attempt; a new request for each retry, and no more.
    EXPECT_EQ(server.requestCount(), 1 + fastRetries().retries);
    EXPECT_FALSE(current(id).retry);
}

// With nothing else to do, the transfer says which attempt it waits for, why and until when;
// once the attempt runs the word goes.
TEST_F(RetryTest, AWaitForANewAttemptIsShownWithItsCountAndReason)
{
    std::atomic<int> spans{0};
    const QUrl url = serve("/wait.bin", content);
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (request.header("Range") == QByteArray("bytes=0-0") || ++spans > 1)
            return std::nullopt;
        ScriptedReply reply;
        reply.status = 503;
        reply.setHeader("Retry-After", "2");
        return reply;
    });
    startManager();
    manager->setConnectionCount(1);
    const QDateTime before = QDateTime::currentDateTime();
    const QUuid id = add(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current(id).retry.has_value(); }, 10000));
    const RetryNote note = *current(id).retry;
    EXPECT_EQ(note.attempt, 1);
    EXPECT_EQ(note.attempts, fastRetries().retries);
    EXPECT_EQ(note.reason, QStringLiteral("the server is busy (HTTP 503)"));
    EXPECT_TRUE(note.serverAsked);
    EXPECT_GE(note.at, before.addSecs(1));
    EXPECT_EQ(current(id).status, TransferStatus::Downloading);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << errorOf(id).toStdString();
    EXPECT_FALSE(current(id).retry);
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("wait.bin"))) == content);
}

} // namespace
} // namespace pelumbra::test
