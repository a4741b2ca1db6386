// Progress and speed accounting with a fake clock, on a run whose connections stall, so the
// only reports are the test's own.
#include "transferbed.h"

#include "model/listcodec.h"
#include "support/printers.h"

#include <QTest>

namespace pelumbra::test {
namespace {

class ProgressTest : public TransferBed
{
protected:
    // A transfer of 1,000,000 bytes in three spans, downloading, with `onDisk` bytes of span 0.
    QUuid stalledTransfer(qint64 onDisk = 0)
    {
        const QByteArray content = randomBytes(1'000'000);
        const QUrl url = serve("/stalled.bin", content);
        server.setHook([this](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
            if (request.header("Range") == QByteArray("bytes=0-0"))
                return std::nullopt;
            ScriptedReply reply = server.fileReply(request);
            reply.stall = ScriptedReply::Stall::AfterHeaders;
            return reply;
        });
        startManager(false);
        DownloadItem item = record(TransferStatus::Paused, QStringLiteral("stalled.bin"));
        item.sourceURL = url.toString();
        item.destinationFolder = downloads();
        if (onDisk > 0) {
            item.totalBytes = content.size();
            item.rangeSupported = true;
            item.etag = QStringLiteral("\"v1\"");
            item.spans = {{0, 0, 333'333}, {1, 333'334, 666'667}, {2, 666'668, 999'999}};
            writeFile(QDir(partFolder(item.id)).filePath(QStringLiteral("part-0.tmp")), content.left(onDisk));
        }
        insert(item);
        manager->resume(item.id);
        EXPECT_TRUE(waitForStatus(item.id, TransferStatus::Downloading));
        return item.id;
    }

    qint64 storedReceivedBytes(const QUuid &id) const
    {
        for (const DownloadItem &item : ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>()))
            if (item.id == id)
                return item.receivedBytes;
        return -1;
    }
};

TEST_F(ProgressTest, SpeedIsSampledAtMostEveryFourTenthsOfASecond)
{
    const QUuid id = stalledTransfer();
    const qint64 start = clockMs;

    clockMs = start + 300;
    manager->recordProgress(id, 0, 1000);
    EXPECT_EQ(current(id).receivedBytes, 1000);
    EXPECT_EQ(current(id).speedBytesPerSecond, 0);
    EXPECT_EQ(storedReceivedBytes(id), 0) << "written before a sample";

    clockMs = start + 500;
    manager->recordProgress(id, 2, 3000);
    EXPECT_EQ(current(id).receivedBytes, 4000);
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 4000 / 0.5);
    // Progress alone writes the list at most every few seconds: the stored figure follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedReceivedBytes(id) == 4000; }, 6000)) << storedReceivedBytes(id);

    // The next window starts at the sample: 0.39 s later nothing changes but the count.
    clockMs = start + 890;
    manager->recordProgress(id, 1, 6000);
    EXPECT_EQ(current(id).receivedBytes, 10'000);
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 8000);
    clockMs = start + 1500;
    manager->recordProgress(id, 1, 2000);
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 8000 / 1.0);

    // A clock that went back takes no sample.
    clockMs = start;
    manager->recordProgress(id, 0, 10);
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 8000);
}

TEST_F(ProgressTest, ProgressWritesTheListAtMostOnceInAFewSeconds)
{
    const QUuid id = stalledTransfer();
    const int writesBefore = ManagerAccess::listWrites(*manager);
    for (int n = 0; n < 100; ++n) {
        clockMs += 500; // every report takes a speed sample
        manager->recordProgress(id, 0, 1000);
    }
    EXPECT_EQ(current(id).receivedBytes, 100'000);
    EXPECT_LE(ManagerAccess::listWrites(*manager) - writesBefore, 1);
    // A change of state is written at once.
    const int writesBeforePause = ManagerAccess::listWrites(*manager);
    manager->pause(id);
    EXPECT_EQ(ManagerAccess::listWrites(*manager), writesBeforePause + 1);
}

TEST_F(ProgressTest, ResumedTransferMeasuresOnlyTheNewBytes)
{
    const QUuid id = stalledTransfer(300'000);
    EXPECT_EQ(current(id).receivedBytes, 300'000);
    EXPECT_EQ(current(id).speedBytesPerSecond, 0);
    clockMs += 1000;
    manager->recordProgress(id, 0, 50'000);
    EXPECT_EQ(current(id).receivedBytes, 350'000);
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 50'000);
    EXPECT_DOUBLE_EQ(manager->totalSpeed(), 50'000);
}

TEST_F(ProgressTest, ReportsForTransfersNotDownloadingChangeNothing)
{
    const QUuid id = stalledTransfer();
    manager->recordProgress(id, 7, 100); // a span index not yet counted starts from 0
    EXPECT_EQ(current(id).receivedBytes, 100);

    manager->pause(id);
    const DownloadItem paused = current(id);
    clockMs += 1000;
    manager->recordProgress(id, 0, 5000);
    EXPECT_EQ(current(id).receivedBytes, paused.receivedBytes);
    EXPECT_EQ(current(id).speedBytesPerSecond, 0);

    manager->remove({id});
    manager->recordProgress(id, 0, 5000); // removed: ignored without a trace
    EXPECT_TRUE(manager->items().isEmpty());
}

TEST_F(ProgressTest, SegmentBarsShowTheRunsCountWhileDownloading)
{
    const QUuid id = stalledTransfer(300'000);
    manager->recordProgress(id, 0, 10'000);
    const DownloadItem item = current(id);
    ASSERT_EQ(item.spans.size(), 3);
    EXPECT_DOUBLE_EQ(manager->segmentFraction(item, item.spans.at(0)), 310'000.0 / 333'334);
    manager->pause(id);
    EXPECT_DOUBLE_EQ(manager->segmentFraction(item, item.spans.at(0)), 300'000.0 / 333'334) << "paused: the disk";
}

} // namespace
} // namespace pelumbra::test
