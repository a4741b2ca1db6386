// A connection with nothing left to do takes over the back of a slow span, and what the record
// says about the spans matches the part files at every moment.
#include "transferbed.h"

#include "engine/segmentworker.h"
#include "model/listcodec.h"
#include "support/printers.h"

#include <atomic>

namespace pelumbra::test {
namespace {

constexpr qint64 kMiB = 1 << 20;
constexpr qint64 kSize = 6 * kMiB; // two spans of 3 MiB

class SplitTest : public TransferBed
{
protected:
    static qint64 rangeStart(const ReceivedRequest &request)
    {
        const QByteArray range = request.header("Range").value_or(QByteArray());
        return range.startsWith("bytes=") ? range.mid(6, range.indexOf('-') - 6).toLongLong() : -1;
    }

    // A paused transfer of two spans of 3 MiB, nothing on disk yet.
    QUuid twoSpans(const QUrl &url, const QString &name)
    {
        DownloadItem item = rangedRecord(url, name, kSize, {{0, 0, kSize / 2 - 1}, {1, kSize / 2, kSize - 1}});
        item.connectionCount = 2;
        return insert(item);
    }

    static QList<DownloadItem> listOnDisk() { return ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>()); }

    const QByteArray content = randomBytes(kSize);
};

TEST_F(SplitTest, FreeConnectionTakesTheBackOfTheSlowSpan)
{
    const QUrl url = serve("/split.bin", content);
    // Span 0 drips; span 1 and any new span come at once.
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (rangeStart(request) != 0)
            return std::nullopt;
        ScriptedReply reply = server.fileReply(request);
        reply.dripBytes = 32 * 1024;
        reply.dripDelayMs = 10;
        return reply;
    });
    startManager(false);
    manager->setConnectionCount(2);
    const QUuid id = twoSpans(url, QStringLiteral("split.bin"));
    manager->resume(id);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed, 30000)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("split.bin"))) == content);
    QList<qint64> starts = rangeStarts();
    ASSERT_GE(starts.size(), 3);
    // The new span began inside span 0, at least a MiB before its end.
    EXPECT_GT(starts.at(1), 0);
    EXPECT_LE(starts.at(1), kSize / 2 - kMiB);
    EXPECT_EQ(starts.last(), kSize / 2);
}

// One connection of eight sends 100,000 bytes and then nothing: once another connection is free,
// the silent span goes on over it from its bytes on disk, long before the 60 s time-out.
TEST_F(SplitTest, ASilentConnectionHandsItsSpanToAFreeOne)
{
    const QByteArray data = randomBytes(4 * kMiB);
    const QUrl url = serve("/silent.bin", data);
    constexpr qint64 kSilentStart = 2 * kMiB; // span 4 of 8
    std::atomic<bool> silenced{false};
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (rangeStart(request) != kSilentStart || silenced.exchange(true))
            return std::nullopt;
        ScriptedReply reply = server.fileReply(request);
        reply.declaredLength = reply.body.size();
        reply.body = reply.body.left(100'000);
        reply.stall = ScriptedReply::Stall::AfterBody;
        return reply;
    });
    startManager();
    const QUuid id = add(url);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed, 30000)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("silent.bin"))) == data);
    // The span went on from the 100,000 bytes it had written, compared from 64 KiB before them.
    EXPECT_TRUE(rangeStarts().contains(kSilentStart + 100'000 - 65'536)) << testing::PrintToString(rangeStarts());
}

TEST_F(SplitTest, RecordSaysWhatIsOnDiskAndACrashAfterTheSplitResumesToTheSameFile)
{
    const QUrl url = serve("/crash.bin", content);
    std::atomic<bool> split{false};
    // Span 0 drips; a new span's request gets its headers only and then nothing, so the
    // process "dies" between the split and the new span's first byte.
    server.setHook([&](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        const qint64 start = rangeStart(request);
        if (start <= 0 || start == kSize / 2) {
            if (start != 0)
                return std::nullopt;
            ScriptedReply reply = server.fileReply(request);
            reply.dripBytes = 16 * 1024;
            reply.dripDelayMs = 10;
            return reply;
        }
        split = true;
        ScriptedReply reply = server.fileReply(request);
        reply.stall = ScriptedReply::Stall::AfterHeaders;
        return reply;
    });
    startManager(false);
    manager->setConnectionCount(2);
    const QUuid id = twoSpans(url, QStringLiteral("crash.bin"));
    manager->resume(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return split.load(); }, 20000));

    // What a crash leaves: the list as written at the split and the part files as they are.
    const QByteArray list = readFile(listPath());
    QMap<QString, QByteArray> parts;
    for (const QFileInfo &file : QDir(partFolder(id)).entryInfoList(QDir::Files))
        parts.insert(file.fileName(), readFile(file.filePath()));
    const QList<DownloadItem> stored = ListCodec::decode(list).value();
    ASSERT_EQ(stored.size(), 1);
    const QList<ByteSpan> spans = stored.first().spans;
    ASSERT_EQ(spans.size(), 3);
    // In order of the file, each span holding exactly its own bytes, none longer than its span.
    EXPECT_EQ(spans.at(0).index, 0);
    EXPECT_EQ(spans.at(1).index, 2);
    EXPECT_EQ(spans.at(2).index, 1);
    EXPECT_EQ(*spans.at(0).end + 1, spans.at(1).start);
    EXPECT_EQ(*spans.at(1).end + 1, spans.at(2).start);
    for (const ByteSpan &span : spans) {
        const QByteArray part = parts.value(QStringLiteral("part-%1.tmp").arg(span.index));
        EXPECT_LE(part.size(), *span.end - span.start + 1);
        EXPECT_TRUE(part == content.mid(span.start, part.size())) << "span " << span.index;
    }

    manager.reset();
    // The crash: the files as they were at that moment, an old run's leftovers removed.
    QDir(partFolder(id)).removeRecursively();
    for (auto part = parts.cbegin(); part != parts.cend(); ++part)
        writeFile(QDir(partFolder(id)).filePath(part.key()), part.value());
    writeFile(listPath(), list);
    server.setHook({});
    startManager();
    manager->resume(id);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("crash.bin"))) == content);
}

TEST_F(SplitTest, OverlongPartIsCutBackToItsSpanAndPartsJoinInTheOrderOfTheFile)
{
    const QUrl url = serve("/overlong.bin", content);
    startManager(false);
    // Listed out of order; span 3 (the front) wrote past the end it was given by a split.
    const DownloadItem item = rangedRecord(url, QStringLiteral("overlong.bin"), kSize, {{1, 2 * kMiB, kSize - 1}, {3, 0, 2 * kMiB - 1}});
    writeFile(QDir(partFolder(item.id)).filePath(QStringLiteral("part-3.tmp")), content.left(2 * kMiB + 5000));
    const QUuid id = insert(item);
    manager->resume(id);

    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed)) << current(id).errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(fileContent(downloaded(QStringLiteral("overlong.bin"))) == content);
    // Span 3 needed nothing more (the free connections shared span 1, which compared the end of
    // span 3 first).
    ASSERT_FALSE(rangeStarts().isEmpty());
    EXPECT_EQ(rangeStarts().first(), 2 * kMiB - SegmentWorker::kResumeOverlapBytes);
}

} // namespace
} // namespace pelumbra::test
