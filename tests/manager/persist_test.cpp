#include "support/manageraccess.h"
#include "support/managertestbed.h"
#include "support/printers.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace pelumbra::test {
namespace {

using Persist = ManagerTestBed;

TEST_F(Persist, WritesTheWholeListThatTheCodecReadsBack)
{
    const auto manager = makeManager();
    DownloadItem first = record(TransferStatus::Downloading, QStringLiteral("a.bin"));
    first.totalBytes = 10;
    first.spans = { ByteSpan { 0, 0, 9 } };
    first.speedBytesPerSecond = 2.5;
    const DownloadItem second = record(TransferStatus::Failed, QStringLiteral("b.bin"));
    ManagerAccess::insertItem(*manager, 0, second);
    ManagerAccess::insertItem(*manager, 0, first);
    ManagerAccess::persist(*manager);

    EXPECT_EQ(readFile(listPath()), ListCodec::encode(manager->items()).value());
    const auto read = ListCodec::decode(readFile(listPath()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(0).id, first.id);
    EXPECT_EQ(read->at(0).spans, first.spans);
    EXPECT_EQ(read->at(1).id, second.id);
    // Only the list is left in the folder: the temporary file was renamed over it.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList { QStringLiteral("downloads.json") });
    // Links may hold passwords: nobody but the owner reads the list.
    EXPECT_EQ(QFileInfo(listPath()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(Persist, RecreatesAMissingFolderAndReplacesTheOldFile)
{
    const auto manager = makeManager();
    QDir(dataFolder()).removeRecursively();
    ManagerAccess::insertItem(*manager, 0, record(TransferStatus::Queued));
    ManagerAccess::persist(*manager);
    EXPECT_EQ(ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>()).size(), 1);

    ManagerAccess::removeItemAt(*manager, 0);
    ManagerAccess::persist(*manager);
    EXPECT_EQ(readFile(listPath()), QByteArray("[]"));
}

TEST_F(Persist, AFailedEncodingLeavesThePreviousFileInPlace)
{
    const auto manager = makeManager();
    ManagerAccess::insertItem(*manager, 0, record(TransferStatus::Queued));
    ManagerAccess::persist(*manager);
    const QByteArray before = readFile(listPath());

    DownloadItem broken = record(TransferStatus::Downloading);
    broken.speedBytesPerSecond = std::numeric_limits<double>::infinity();
    ManagerAccess::insertItem(*manager, 0, broken);
    ManagerAccess::persist(*manager);
    EXPECT_EQ(readFile(listPath()), before);
    EXPECT_EQ(manager->items().size(), 2); // the in-memory list goes on
}

TEST_F(Persist, WrittenListSurvivesARestart)
{
    DownloadItem item = record(TransferStatus::Paused, QStringLiteral("c.bin"));
    item.spans = { ByteSpan { 0, 0, 99 } };
    writePart(item.id, 0, 40);
    {
        const auto manager = makeManager();
        ManagerAccess::insertItem(*manager, 0, item);
        ManagerAccess::persist(*manager);
    }
    const auto restarted = makeManager();
    ASSERT_EQ(restarted->items().size(), 1);
    EXPECT_EQ(restarted->items()[0].id, item.id);
    EXPECT_EQ(restarted->items()[0].receivedBytes, 40);
}

} // namespace
} // namespace pelumbra::test
