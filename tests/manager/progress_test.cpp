// Progress and speed accounting with a fake clock, on a run whose connections stall, so the
// only bytes counted are the test's own and the samples are taken when the test says.
#include "transferbed.h"

#include "model/listcodec.h"
#include "support/printers.h"

#include <QPointer>
#include <QSignalSpy>

namespace pelumbra::test {
namespace {

// Tests here drive clockMs, the test bed's clock, by hand and call countBytes and sampleProgress
// directly on the transfer's run.
class ProgressTest : public TransferBed
{
protected:
    // A transfer of 1,000,000 bytes in three spans, downloading, with `onDisk` bytes of span 0.
    QUuid stalledTransfer(qint64 onDisk = 0)
    {
        const QByteArray content = randomBytes(1'000'000);
        const QUrl url = serve("/stalled.bin", content);
        // The bytes=0-0 request gets the server's normal reply. Every other request gets its
        // headers and then stalls, so no body bytes are counted except those the test adds.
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
        // With bytes already on disk, the record is made resumable: known size, range support, an
        // ETag and three spans (333,334 + 333,334 + 333,332 bytes). part-0.tmp then holds the
        // first onDisk bytes of the content.
        if (onDisk > 0) {
            item.totalBytes = content.size();
            item.rangeSupported = true;
            item.etag = QStringLiteral("\"v1\"");
            item.spans = {{0, 0, 333'333}, {1, 333'334, 666'667}, {2, 666'668, 999'999}};
            writeFile(QDir(partFolder(item.id)).filePath(QStringLiteral("part-0.tmp")), content.left(onDisk));
        }
        insert(item);
        manager->resume(item.id);
        // A stalled reply still lets the transfer reach Downloading.
        EXPECT_TRUE(waitForStatus(item.id, TransferStatus::Downloading));
        return item.id;
    }

    // Reads receivedBytes from the list file on disk rather than from memory, giving -1 when the
    // id or the file is missing.
    qint64 storedReceivedBytes(const QUuid &id) const
    {
        for (const DownloadItem &item : ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>()))
            if (item.id == id)
                return item.receivedBytes;
        return -1;
    }
};

TEST_F(ProgressTest, SpeedIsTheRateOverTheLastTwoSecondsAndDecaysToZeroInAStall)
{
    const QUuid id = stalledTransfer();
    TransferRun *run = ManagerAccess::run(*manager, id);
    ASSERT_NE(run, nullptr);
    const qint64 start = clockMs;

    clockMs = start + 250;
    // 1000 bytes are credited to span 0 at 250 ms.
    run->countBytes(0, 1000);
    run->sampleProgress();
    EXPECT_EQ(current(id).receivedBytes, 1000);
    // 1000 bytes in 0.25 s is 4000 bytes per second.
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 1000 / 0.25);

    clockMs = start + 500;
    run->countBytes(2, 3000);
    run->sampleProgress();
    EXPECT_EQ(current(id).receivedBytes, 4000);
    // Span 2 adds 3000 bytes, so 4000 bytes in 0.5 s is 8000 bytes per second.
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 4000 / 0.5);

    // Nothing arrives any more: the window slides past the last bytes.
    clockMs = start + 1500;
    run->sampleProgress();
    // At 1.5 s, all 4000 bytes still lie inside the two-second window, spread over the 1.5 s since
    // the start.
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 4000 / 1.5);
    clockMs = start + 2500;
    run->sampleProgress();
    // The window ending at 2.5 s no longer holds the counts from 0.25 s or 0.5 s.
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 0);
    EXPECT_EQ(current(id).receivedBytes, 4000);
    EXPECT_DOUBLE_EQ(manager->totalSpeed(), 0);

    // A clock that went back starts the window again.
    clockMs = start;
    run->countBytes(1, 10);
    run->sampleProgress();
    EXPECT_EQ(current(id).receivedBytes, 4010);
    // The 10 bytes still add to receivedBytes, but the speed starts again from 0.
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 0);
}

TEST_F(ProgressTest, EachSampleIsOneUpdateAndOnlyWhenSomethingChanged)
{
    const QUuid id = stalledTransfer();
    TransferRun *run = ManagerAccess::run(*manager, id);
    ASSERT_NE(run, nullptr);
    QSignalSpy updates(manager.get(), &DownloadManager::itemUpdated);
    for (int chunk = 0; chunk < 100; ++chunk)
        run->countBytes(chunk % 3, 1000);
    EXPECT_EQ(updates.count(), 0) << "counting alone tells nobody";
    clockMs += 250;
    // Moving the clock 250 ms and sampling turns all 100 counts into a single itemUpdated.
    run->sampleProgress();
    EXPECT_EQ(updates.count(), 1);
    // 100 chunks of 1000 bytes across spans 0 to 2 give 100,000 bytes.
    EXPECT_EQ(current(id).receivedBytes, 100'000);
    run->sampleProgress(); // the same moment, nothing new
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(ProgressTest, ListIsWrittenForProgressAtMostEveryFiveSeconds)
{
    const QUuid id = stalledTransfer();
    TransferRun *run = ManagerAccess::run(*manager, id);
    ASSERT_NE(run, nullptr);
    const qint64 start = clockMs;
    // Samples fall every 250 ms from 250 to 4750 ms: 19 samples of 100 bytes, 1900 in all.
    for (qint64 at = 250; at < 5000; at += 250) {
        clockMs = start + at;
        run->countBytes(0, 100);
        run->sampleProgress();
    }
    EXPECT_EQ(current(id).receivedBytes, 1900);
    EXPECT_EQ(storedReceivedBytes(id), 0) << "the part files are the truth between writes";
    // At exactly five seconds, the sample writes the list with 2000 bytes.
    clockMs = start + 5000;
    run->countBytes(0, 100);
    run->sampleProgress();
    EXPECT_EQ(storedReceivedBytes(id), 2000);
    // A change of state is written at once.
    const int writesBeforePause = ManagerAccess::listWrites(*manager);
    manager->pause(id);
    EXPECT_EQ(ManagerAccess::listWrites(*manager), writesBeforePause + 1);
}

TEST_F(ProgressTest, ResumedTransferMeasuresOnlyTheNewBytes)
{
    // The 200,000 bytes already in part-0 are counted as received, but not as speed.
    const QUuid id = stalledTransfer(200'000);
    EXPECT_EQ(current(id).receivedBytes, 200'000);
    EXPECT_EQ(current(id).speedBytesPerSecond, 0);
    TransferRun *run = ManagerAccess::run(*manager, id);
    ASSERT_NE(run, nullptr);
    clockMs += 1000;
    run->countBytes(0, 50'000);
    run->sampleProgress();
    EXPECT_EQ(current(id).receivedBytes, 250'000);
    // Over one second only the 50,000 new bytes count, not the 250,000 total.
    EXPECT_DOUBLE_EQ(current(id).speedBytesPerSecond, 50'000);
    EXPECT_DOUBLE_EQ(manager->totalSpeed(), 50'000);
}

TEST_F(ProgressTest, CountsOfARunNoLongerDownloadingChangeNothing)
{
    const QUuid id = stalledTransfer();
    // A QPointer becomes null if pausing deletes the run, so the guarded block below touches only
    // a live object.
    const QPointer<TransferRun> run = ManagerAccess::run(*manager, id);
    ASSERT_TRUE(run);
    run->countBytes(7, 100); // a span the transfer does not have
    clockMs += 250;
    run->sampleProgress();
    // Bytes for an unknown span are dropped.
    EXPECT_EQ(current(id).receivedBytes, 0);

    manager->pause(id);
    EXPECT_EQ(ManagerAccess::run(*manager, id), nullptr);
    const DownloadItem paused = current(id);
    manager->recordProgress(id, 0, 5000); // no current run: nothing to count
    // If the run outlives the pause, its counts and samples must still change nothing.
    if (run) {
        run->countBytes(0, 5000);
        clockMs += 1000;
        run->sampleProgress();
    }
    EXPECT_EQ(current(id).receivedBytes, paused.receivedBytes);
    EXPECT_EQ(current(id).speedBytesPerSecond, 0);
}

TEST_F(ProgressTest, SegmentBarsShowTheRunsCountWhileDownloading)
{
    const QUuid id = stalledTransfer(300'000);
    // This adds 10,000 bytes to span 0 of the running transfer without touching the disk.
    manager->recordProgress(id, 0, 10'000);
    const DownloadItem item = current(id);
    ASSERT_EQ(item.spans.size(), 3);
    // Span 0 holds 333,334 bytes, and while downloading its bar uses the run's 310,000.
    EXPECT_DOUBLE_EQ(manager->segmentFraction(item, item.spans.at(0)), 310'000.0 / 333'334);
    manager->pause(id);
    EXPECT_DOUBLE_EQ(manager->segmentFraction(item, item.spans.at(0)), 300'000.0 / 333'334) << "paused: the disk";
}

} // namespace
} // namespace pelumbra::test
