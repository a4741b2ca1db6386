// The record of a running transfer says how many connections its run has open, and what the
// server allowed, while the scripted loopback server holds them; a stopped or finished
// transfer has none.
#include "transferbed.h"

#include "support/printers.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace pelumbra::test {
namespace {

class ConnectionsTest : public TransferBed
{
};

TEST_F(ConnectionsTest, RecordSaysWhatTheRunHasOpenAndWhyFewer)
{
    const struct Case
    {
        const char *name;
        qint64 size;
        int asked;
        int serverLimit; // 0: the server serves every connection
        int open;
        std::optional<int> ceiling;
        ConnectionUse::Fewer fewer;
    } cases[] = {
        {"all it asked for", 1'024'000, 4, 0, 4, std::nullopt, ConnectionUse::Fewer::No},
        {"a server that serves two", 2'048'000, 8, 2, 2, 2, ConnectionUse::Fewer::ServerLimit},
        {"a file of four spans", 1'024'000, 8, 0, 4, std::nullopt, ConnectionUse::Fewer::SmallFile},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetServers();
        const QByteArray content = randomBytes(c.size, quint32(++file));
        const QByteArray path = "/file" + QByteArray::number(file) + ".bin";
        const QUrl url = serve(path, content);
        // While the test looks, the spans drip and every connection past the limit is turned
        // away; then the file comes at once.
        std::atomic<bool> looking{true};
        std::atomic<int> served{0};
        server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
            const QByteArray range = request.header("Range").value_or(QByteArray());
            if (!looking || range.isEmpty() || range == "bytes=0-0")
                return std::nullopt;
            if (c.serverLimit > 0 && ++served > c.serverLimit) {
                ScriptedReply refused;
                refused.status = 503;
                return refused;
            }
            ScriptedReply reply = server.fileReply(request);
            reply.dripBytes = 2048;
            reply.dripDelayMs = 100;
            return reply;
        });
        startManager();
        manager->setConnectionCount(c.asked);
        const QUuid id = add(url);

        // The refusals reach the run one by one: the record settles once all have.
        const bool settled = QTest::qWaitFor(
            [&] {
                const DownloadItem item = current(id);
                return item.openConnections == c.open && item.connectionCeiling == c.ceiling;
            },
            30000);
        const DownloadItem running = current(id);
        EXPECT_TRUE(settled) << running.openConnections << " open, ceiling "
                             << running.connectionCeiling.value_or(-1);
        EXPECT_EQ(running.status, TransferStatus::Downloading) << running.errorMessage.value_or(QString()).toStdString();
        const ConnectionUse use = connectionUse(running);
        EXPECT_TRUE(use.live);
        EXPECT_EQ(use.open, c.open);
        EXPECT_EQ(use.asked, c.asked);
        EXPECT_EQ(use.fewer, c.fewer);

        // A pause leaves nothing open; neither does the finished file.
        manager->pause(id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return current(id).openConnections == 0; }, 10000));
        EXPECT_EQ(current(id).connectionCeiling, std::nullopt);
        ASSERT_TRUE(waitForRunsToEnd());
        looking = false;
        manager->resume(id);
        ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed, 30000))
            << current(id).errorMessage.value_or(QString()).toStdString();
        EXPECT_TRUE(fileContent(downloaded(QString::fromLatin1(path.mid(1)))) == content);
        EXPECT_EQ(current(id).openConnections, 0);
        EXPECT_EQ(current(id).connectionCeiling, std::nullopt);
        manager.reset(); // its runs end before the hook's captures go
        server.setHook(nullptr);
    }
}

// A server that takes two connections of a client and turns the others away, with a busy answer
// or a reset: asked for 32, the transfer completes with what works, and the next start takes no
// more than the server accepted from the first request on.
TEST_F(ConnectionsTest, AServersCeilingIsLearnedAndKeptForTheNextStart)
{
    const struct Case
    {
        const char *name;
        std::function<void(ScriptedReply &)> turnAway;
    } cases[] = {
        {"busy", [](ScriptedReply &r) { r = ScriptedReply(); r.status = 503; }},
        {"reset", [](ScriptedReply &r) { r = ScriptedReply(); r.reset = ScriptedReply::Reset::BeforeAnswer; }},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetServers();
        // Shared with the threads that count an answer's end, which may outlive this case.
        auto receiving = std::make_shared<std::atomic<int>>(0);
        server.setHook([&, receiving](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
            const QByteArray range = request.header("Range").value_or(QByteArray());
            if (range.isEmpty() || range == "bytes=0-0")
                return std::nullopt;
            ScriptedReply reply = server.fileReply(request);
            if (++*receiving > 2) {
                --*receiving;
                c.turnAway(reply);
                return reply;
            }
            // Counted as receiving for about as long as its answer drips.
            reply.dripBytes = 64 * 1024;
            reply.dripDelayMs = 20;
            std::thread([receiving, ms = int(reply.body.size() / reply.dripBytes) * 20 + 50] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                --*receiving;
            }).detach();
            return reply;
        });
        QList<QByteArray> contents;
        QList<QUrl> urls;
        for (int n = 0; n < 2; ++n) {
            contents.append(randomBytes(4'096'000, quint32(100 + ++file)));
            urls.append(serve("/ceiling" + QByteArray::number(file) + ".bin", contents.last()));
        }

        startManager();
        manager->setConnectionCount(32);
        manager->setMinimumSegmentSizeMB(0);
        const QUuid first = add(urls[0]);
        ASSERT_TRUE(waitForStatus(first, TransferStatus::Completed, 60000)) << current(first).errorMessage.value_or(QString()).toStdString();
        EXPECT_TRUE(fileContent(downloaded(current(first).fileName)) == contents[0]);

        // The next start: a new manager, as after a restart of the program.
        manager.reset();
        startManager();
        manager->setConnectionCount(32);
        manager->setMinimumSegmentSizeMB(0);
        const QUuid second = add(urls[1]);
        int mostOpen = 0;
        std::optional<int> firstCeiling;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const DownloadItem item = current(second);
                mostOpen = std::max(mostOpen, item.openConnections);
                if (item.openConnections > 0 && !firstCeiling)
                    firstCeiling = item.connectionCeiling.value_or(-1);
                return item.status == TransferStatus::Completed || item.status == TransferStatus::Failed;
            },
            60000));
        EXPECT_EQ(current(second).status, TransferStatus::Completed) << current(second).errorMessage.value_or(QString()).toStdString();
        EXPECT_TRUE(fileContent(downloaded(current(second).fileName)) == contents[1]);
        ASSERT_TRUE(firstCeiling);
        EXPECT_GE(*firstCeiling, 1);
        EXPECT_LE(*firstCeiling, 2) << "the learned ceiling holds from the start";
        EXPECT_LE(mostOpen, 2);
        manager.reset();
    }
}

} // namespace
} // namespace pelumbra::test
