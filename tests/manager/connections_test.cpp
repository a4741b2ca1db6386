// The record of a running transfer says how many connections its run has open, and what the
// server allowed, while the scripted loopback server holds them; a stopped or finished
// transfer has none.
#include "transferbed.h"

#include "support/printers.h"

#include <atomic>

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
        EXPECT_EQ(running.status, TransferStatus::Downloading);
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

} // namespace
} // namespace pelumbra::test
