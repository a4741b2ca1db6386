// The queue and the controls, with transfers whose server never answers, so that every
// started transfer stays "checking" until the test acts.
#include "transferbed.h"

#include "support/printers.h"

namespace pelumbra::test {
namespace {

// Every request to the server stalls before headers, so each started transfer stays Checking until
// the test pauses or removes it.
class QueueTest : public TransferBed
{
protected:
    void SetUp() override
    {
        TransferBed::SetUp();
        // The hook is set before startManager, so even the first requests stall.
        server.setHook([](const ReceivedRequest &) -> std::optional<ScriptedReply> {
            ScriptedReply reply;
            reply.stall = ScriptedReply::Stall::BeforeHeaders;
            return reply;
        });
        startManager();
    }

    QUuid addNamed(const char *name) { return add(server.url(QByteArray("/") + name)); }

    TransferStatus status(const QUuid &id) const { return current(id).status; }

    // The names are sorted so that comparisons ignore list order.
    QStringList checkingNames() const
    {
        QStringList names;
        for (const DownloadItem &item : manager->items())
            if (item.status == TransferStatus::Checking)
                names.append(item.fileName);
        names.sort();
        return names;
    }
};

TEST_F(QueueTest, NewestQueuedTransferStartsFirst)
{
    const QUuid x = addNamed("x");
    const QUuid y = addNamed("y");
    const QUuid a = addNamed("a");
    const QUuid b = addNamed("b");
    const QUuid c = addNamed("c");
    // With the default limit, the first two added start and the other three wait.
    EXPECT_EQ(checkingNames(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    for (const QUuid &id : {a, b, c})
        EXPECT_EQ(status(id), TransferStatus::Queued);

    // Each freed place goes to the newest queued transfer: pausing x starts c, pausing y starts b,
    // and pausing c starts a.
    manager->pause(x);
    EXPECT_EQ(status(c), TransferStatus::Checking);
    manager->pause(y);
    EXPECT_EQ(status(b), TransferStatus::Checking);
    manager->pause(c);
    EXPECT_EQ(status(a), TransferStatus::Checking);
    EXPECT_EQ(manager->runningTaskCount(), 2);
}

TEST_F(QueueTest, RaisingTheLimitStartsAtOnceAndLoweringItStopsNothing)
{
    manager->setMaxConcurrentFiles(1);
    const QUuid first = addNamed("first");
    QList<QUuid> waiting;
    for (const char *name : {"q1", "q2", "q3", "q4"})
        waiting.append(addNamed(name));
    EXPECT_EQ(checkingNames(), QStringList{QStringLiteral("first")});

    manager->setMaxConcurrentFiles(3);
    // Raising the limit to 3 starts the two newest waiting transfers, q4 and q3, at once.
    EXPECT_EQ(checkingNames(), (QStringList{QStringLiteral("first"), QStringLiteral("q3"), QStringLiteral("q4")}));

    manager->setMaxConcurrentFiles(1);
    // Lowering the limit leaves all three running.
    EXPECT_EQ(checkingNames().size(), 3);
    manager->pause(first);
    manager->pause(waiting[3]);
    EXPECT_EQ(checkingNames(), QStringList{QStringLiteral("q3")}); // still one too many
    // Once q3 frees the only allowed place, q2, the newest still queued, starts.
    manager->pause(waiting[2]);
    EXPECT_EQ(checkingNames(), QStringList{QStringLiteral("q2")});
}

TEST_F(QueueTest, PausedQueuedTransferIsNeverStarted)
{
    manager->setMaxConcurrentFiles(1);
    const QUuid running = addNamed("running");
    const QUuid waiting = addNamed("waiting");
    // Pausing a queued transfer takes it out of the queue, so the place freed by running is not
    // given to it.
    manager->pause(waiting);
    manager->pause(running);
    EXPECT_EQ(status(waiting), TransferStatus::Paused);
    EXPECT_TRUE(checkingNames().isEmpty());
    EXPECT_EQ(manager->runningTaskCount(), 0);
}

TEST_F(QueueTest, ResumeActsOnPausedAndFailedOnly)
{
    manager->setMaxConcurrentFiles(1);
    const QUuid running = addNamed("running");
    struct Case
    {
        TransferStatus before;
        TransferStatus after;
    };
    // Resume changes only Paused and Failed. They become Queued because running fills the single
    // place.
    const Case kCases[] = {
        {TransferStatus::Completed, TransferStatus::Completed},
        {TransferStatus::Downloading, TransferStatus::Downloading},
        {TransferStatus::Queued, TransferStatus::Queued},
        {TransferStatus::Paused, TransferStatus::Queued},
        {TransferStatus::Failed, TransferStatus::Queued},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(rawValue(c.before).toStdString());
        DownloadItem item = record(c.before);
        item.errorMessage = QStringLiteral("old message");
        item.connectionCount = 3;
        const QUuid id = insert(item);
        manager->resume(id);
        EXPECT_EQ(status(id), c.after);
        const bool changed = c.before != c.after;
        // A resumed transfer loses its old error and gets 8 connections, while untouched ones keep
        // both.
        EXPECT_EQ(current(id).errorMessage.has_value(), !changed);
        EXPECT_EQ(current(id).connectionCount, changed ? 8 : 3);
        // Each case's record is removed so the next case starts from the same queue.
        manager->remove({id});
    }
    EXPECT_EQ(status(running), TransferStatus::Checking);
}

TEST_F(QueueTest, PauseTurnsAnyStatusIntoPaused)
{
    // Pausing a Completed or Failed record makes it Paused, with receivedBytes read from its part
    // file (400) and speed cleared.
    for (const TransferStatus before : {TransferStatus::Completed, TransferStatus::Failed}) {
        SCOPED_TRACE(rawValue(before).toStdString());
        DownloadItem item = record(before);
        item.spans = {{0, 0, 999}};
        item.speedBytesPerSecond = 12.5;
        const QUuid id = insert(item);
        writePart(id, 0, 400);
        manager->pause(id);
        EXPECT_EQ(status(id), TransferStatus::Paused);
        EXPECT_EQ(current(id).receivedBytes, 400);
        EXPECT_EQ(current(id).speedBytesPerSecond, 0);
    }
}

TEST_F(QueueTest, RemoveAndCancelKeepFinishedFiles)
{
    DownloadItem done = record(TransferStatus::Completed, QStringLiteral("done.bin"));
    done.destinationFolder = downloads();
    writeFile(downloaded(QStringLiteral("done.bin")), "finished");
    DownloadItem paused = record(TransferStatus::Paused, QStringLiteral("half.bin"));
    paused.spans = {{0, 0, 999}};
    insert(done);
    insert(paused);
    writePart(paused.id, 0, 500);

    // The random id matches no transfer and is skipped. Cancelling drops the unfinished transfer
    // together with its part folder and leaves the completed one in the list.
    manager->cancelDownloads({done.id, paused.id, QUuid::createUuid()});
    EXPECT_TRUE(manager->item(done.id));
    EXPECT_FALSE(manager->item(paused.id));
    EXPECT_FALSE(QFileInfo::exists(partFolder(paused.id)));

    // Removing a finished transfer from the list leaves its downloaded file on disk.
    manager->remove({done.id});
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_EQ(fileContent(downloaded(QStringLiteral("done.bin"))), QByteArray("finished"));
}

TEST_F(QueueTest, RemovingRunningTransfersFreesTheirPlaces)
{
    const QUuid one = addNamed("one");
    const QUuid two = addNamed("two");
    const QUuid next = addNamed("next");
    // Both first transfers must have reached the server before they are removed, so removal acts
    // on transfers that are really running.
    ASSERT_TRUE(waitForRequests(2));
    manager->remove({one, two});
    EXPECT_EQ(manager->items().size(), 1);
    // Removing two running transfers frees their places, and the waiting one starts.
    EXPECT_EQ(status(next), TransferStatus::Checking);
    EXPECT_EQ(manager->runningTaskCount(), 1);
}

} // namespace
} // namespace pelumbra::test
