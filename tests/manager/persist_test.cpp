/*
 * Checks how the manager saves its transfer list as downloads.json in the data folder. The file
 * holds exactly ListCodec's encoding of items(), reaches its place by a rename, and only the owner
 * can read it. Failed encodings and writes that cannot finish leave the previous file untouched
 * while the in-memory list carries on. A failed write is reported once as an error, kept as
 * listWriteFault with its errno, and retried until it succeeds. A manager made later reads the
 * list back.
 */
#include "support/filesizelimit.h"
#include "support/manageraccess.h"
#include "support/managertestbed.h"
#include "support/messagelog.h"
#include "support/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <limits>

#include <sys/resource.h>

namespace pelumbra::test {
namespace {

using Persist = ManagerTestBed;

TEST_F(Persist, WritesTheWholeListThatTheCodecReadsBack)
{
    const auto manager = makeManager();
    DownloadItem first = record(TransferStatus::Downloading, QStringLiteral("a.bin"));
    first.totalBytes = 10;
    first.spans = {ByteSpan{0, 0, 9}};
    first.speedBytesPerSecond = 2.5;
    const DownloadItem second = record(TransferStatus::Failed, QStringLiteral("b.bin"));
    // Both records go in at index 0, so first ends before second, which is the order the decoded
    // list is checked in.
    ManagerAccess::insertItem(*manager, 0, second);
    ManagerAccess::insertItem(*manager, 0, first);
    ManagerAccess::persist(*manager);

    // The file is compared byte for byte with a fresh encoding of items(), so persist adds nothing
    // of its own.
    EXPECT_EQ(readFile(listPath()), ListCodec::encode(manager->items()).value());
    const auto read = ListCodec::decode(readFile(listPath()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(0).id, first.id);
    EXPECT_EQ(read->at(0).spans, first.spans);
    EXPECT_EQ(read->at(1).id, second.id);
    // Only the list is left in the folder: the temporary file was renamed over it.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{QStringLiteral("downloads.json")});
    // Links may hold passwords: nobody but the owner reads the list.
    EXPECT_EQ(QFileInfo(listPath()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(Persist, RecreatesAMissingFolderAndReplacesTheOldFile)
{
    const auto manager = makeManager();
    // With the data folder deleted, the persist that follows must create it again.
    QDir(dataFolder()).removeRecursively();
    ManagerAccess::insertItem(*manager, 0, record(TransferStatus::Queued));
    ManagerAccess::persist(*manager);
    EXPECT_EQ(ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>()).size(), 1);

    ManagerAccess::removeItemAt(*manager, 0);
    ManagerAccess::persist(*manager);
    // An empty list still writes a file, "[]", over the old one rather than deleting it.
    EXPECT_EQ(readFile(listPath()), QByteArray("[]"));
}

TEST_F(Persist, AFailedEncodingLeavesThePreviousFileInPlace)
{
    const auto manager = makeManager();
    ManagerAccess::insertItem(*manager, 0, record(TransferStatus::Queued));
    ManagerAccess::persist(*manager);
    const QByteArray before = readFile(listPath());

    DownloadItem broken = record(TransferStatus::Downloading);
    // JSON has no representation for infinity, so this record makes the whole encoding fail.
    broken.speedBytesPerSecond = std::numeric_limits<double>::infinity();
    ManagerAccess::insertItem(*manager, 0, broken);
    ManagerAccess::persist(*manager);
    EXPECT_EQ(readFile(listPath()), before);
    EXPECT_EQ(manager->items().size(), 2); // the in-memory list goes on
}

TEST_F(Persist, AWriteThatCannotFinishLeavesTheOldListAndIsReportedOnceThenRetried)
{
    const auto manager = makeManager();
    MessageLog log(*manager);
    ManagerAccess::insertItem(*manager, 0, record(TransferStatus::Paused, QStringLiteral("kept.bin")));
    ManagerAccess::persist(*manager);
    const QByteArray before = readFile(listPath());
    // Twenty more records make the encoding grow well past the old size plus 64 bytes, so the
    // limited write below cannot finish.
    for (int n = 0; n < 20; ++n)
        ManagerAccess::insertItem(*manager, 0, record(TransferStatus::Queued));
    {
        // While this object is in scope, no file may grow beyond the old list's size plus 64
        // bytes, and the fault below expects EFBIG from that limit.
        const FileSizeLimit full(rlim_t(before.size()) + 64);
        ManagerAccess::persist(*manager);
        ManagerAccess::persist(*manager); // still failing: not told twice
    }
    // The old bytes are still there and no temporary file is left next to them.
    EXPECT_EQ(readFile(listPath()), before);
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{QStringLiteral("downloads.json")});
    EXPECT_EQ(manager->items().size(), 21); // the in-memory list goes on
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_EQ(log.messages[0].kind, UserMessage::Kind::Error);
    EXPECT_TRUE(log.messages[0].text.contains(QStringLiteral("could not be saved"))) << log.messages[0].text.toStdString();
    ASSERT_TRUE(manager->listWriteFault());
    EXPECT_EQ(manager->listWriteFault()->errorNumber, EFBIG);

    // The retry, once there is room again, writes the whole list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager->listWriteFault(); }, 10000));
    // qWaitFor keeps the event loop running for up to ten seconds, so the retry must come from the
    // event loop, after the size limit has been lifted.
    EXPECT_EQ(ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>()).size(), 21);
    // The successful retry adds no message.
    EXPECT_EQ(log.messages.size(), 1);
}

TEST_F(Persist, AFullDiskIsNamedAsSuch)
{
    const struct
    {
        int errorNumber;
        bool full;
    } cases[] = {{ENOSPC, true}, {EDQUOT, true}, {EFBIG, false}, {EACCES, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.errorNumber);
        EXPECT_EQ(isDiskFull(FileFault{FileFault::Operation::Write, listPath(), c.errorNumber}), c.full);
    }
}

TEST_F(Persist, WrittenListSurvivesARestart)
{
    DownloadItem item = record(TransferStatus::Paused, QStringLiteral("c.bin"));
    item.spans = {ByteSpan{0, 0, 99}};
    // The part file exists before any manager does.
    writePart(item.id, 0, 40);
    {
        const auto manager = makeManager();
        ManagerAccess::insertItem(*manager, 0, item);
        ManagerAccess::persist(*manager);
    }
    const auto restarted = makeManager();
    ASSERT_EQ(restarted->items().size(), 1);
    EXPECT_EQ(restarted->items()[0].id, item.id);
    // 40 matches the part file written above, so after a restart the received count follows the
    // bytes on disk.
    EXPECT_EQ(restarted->items()[0].receivedBytes, 40);
}

} // namespace
} // namespace pelumbra::test
