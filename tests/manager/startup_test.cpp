/*
 * Checks what a manager built by the test bed loads when it is made: preference values with their
 * bounds and fallbacks, the saved transfer list with statuses repaired by statusAtStartup, and
 * received byte counts recounted from part files. It also checks how a list that cannot be read or
 * opened is handled. Each test first prepares preferences or files in the bed's data folder and
 * only then calls makeManager, because the checks read the manager as soon as it exists. Repairs
 * are compared against the list file, which must stay as written until ManagerAccess::persist
 * writes it again.
 */
#include "manager/startuprepair.h"
#include "support/manageraccess.h"
#include "support/managertestbed.h"
#include "support/messagelog.h"
#include "support/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace pelumbra::test {
namespace {

using Startup = ManagerTestBed;

// With nothing stored, the manager reports the defaults asserted here. Even with the start-up pump
// running, the partials folder is created and no list file is written for an empty list.
TEST_F(Startup, FirstLaunchHasDefaultsCreatesThePartialsFolderAndWritesNoList)
{
    const auto manager = makeManager(true);
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_EQ(manager->connectionsPerFile(), 8);
    EXPECT_EQ(manager->maxConcurrentFiles(), 2);
    EXPECT_EQ(manager->minimumSegmentSizeMB(), 1);
    EXPECT_FALSE(manager->autoResumeDownloads());
    EXPECT_FALSE(manager->completionNotificationsEnabled());
    EXPECT_EQ(manager->destinationFolder(), platform::defaultDownloadFolder());
    EXPECT_EQ(manager->baseDirectory(), partialsFolder());
    EXPECT_EQ(manager->recordsURL(), listPath());
    EXPECT_TRUE(QFileInfo(partialsFolder()).isDir());
    // A missing list file is the sign that nothing was persisted at start-up.
    EXPECT_FALSE(QFileInfo::exists(listPath()));
}

TEST_F(Startup, StoredIntegerSettingsAreRaisedToTheirLowerBoundButOnlyTheSegmentSizeIsCapped)
{
    // One row per stored text. The table proves bounds and fallbacks for all three integer
    // settings with a single loop.
    struct Case
    {
        // A reference to one of the preferencekeys constants. Comparing it with those same
        // constants selects which getter the row reads.
        const QString &key;
        const char *stored; // nullptr: key absent
        // The value the getter must report after loading.
        int loaded;
    };
    // Per the rows, connectionsPerFile and maxConcurrentFiles are only raised: "1" becomes 2, "0"
    // becomes 1, and "40" and "9" pass. minimumSegmentSizeMB is also capped: "25" loads as 10, "7"
    // as 7, and "0" and "" as 1. Unparsable text gives the lower bound, not the default: "not a
    // number" gives 2 rather than 8.
    const Case cases[] = {
        {preferencekeys::connectionsPerFile, nullptr, 8},
        {preferencekeys::connectionsPerFile, "1", 2},
        {preferencekeys::connectionsPerFile, "40", 40},
        {preferencekeys::connectionsPerFile, "not a number", 2},
        {preferencekeys::maxConcurrentFiles, nullptr, 2},
        {preferencekeys::maxConcurrentFiles, "9", 9},
        {preferencekeys::maxConcurrentFiles, "0", 1},
        {preferencekeys::maxConcurrentFiles, "many", 1},
        {preferencekeys::minimumSegmentSizeMB, nullptr, 1},
        {preferencekeys::minimumSegmentSizeMB, "0", 1},
        {preferencekeys::minimumSegmentSizeMB, "25", 10},
        {preferencekeys::minimumSegmentSizeMB, "7", 7},
        {preferencekeys::minimumSegmentSizeMB, "", 1},
    };
    for (const Case &c : cases) {
        // All rows share one EXPECT, so the trace names the key and the stored text of a failing
        // row.
        SCOPED_TRACE(c.key.toStdString() + " = " + (c.stored ? c.stored : "(absent)"));
        // Absent rows remove the key, so a value from an earlier run of the fixture cannot stand
        // in for absence.
        if (c.stored)
            platform::Preferences::setText(c.key, QString::fromLatin1(c.stored));
        else
            platform::Preferences::remove(c.key);
        // A fresh manager for each row, because the value is read when the manager is made.
        const auto manager = makeManager();
        // Chooses the getter by key. Any key that is neither of the first two falls through to the
        // segment size.
        const int loaded = c.key == preferencekeys::connectionsPerFile ? manager->connectionsPerFile()
            : c.key == preferencekeys::maxConcurrentFiles              ? manager->maxConcurrentFiles()
                                                                       : manager->minimumSegmentSizeMB();
        EXPECT_EQ(loaded, c.loaded);
        // Cleared after each row, so the next row, even with another key, starts from absence.
        platform::Preferences::remove(c.key);
    }
}

// Both booleans default to false on first launch, so storing true shows they are actually read.
TEST_F(Startup, StoredBooleansAreRead)
{
    platform::Preferences::setBoolean(preferencekeys::autoResumeDownloads, true);
    platform::Preferences::setBoolean(preferencekeys::completionNotificationsEnabled, true);
    const auto manager = makeManager();
    EXPECT_TRUE(manager->autoResumeDownloads());
    EXPECT_TRUE(manager->completionNotificationsEnabled());
}

TEST_F(Startup, StoredDestinationIsUsedOnlyWhileItIsAFolder)
{
    // A folder that exists on disk is used exactly as stored.
    const QString existing = QDir(dataFolder()).filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(existing);
    platform::Preferences::setText(preferencekeys::destinationFolder, existing);
    EXPECT_EQ(makeManager()->destinationFolder(), existing);

    // A path that was never created, so the folder check fails and the default download folder is
    // used.
    const QString gone = QDir(dataFolder()).filePath(QStringLiteral("removed-disk"));
    platform::Preferences::setText(preferencekeys::destinationFolder, gone);
    EXPECT_EQ(makeManager()->destinationFolder(), platform::defaultDownloadFolder());
    // The fallback is used only in memory. The preference still holds the missing path and is not
    // overwritten.
    EXPECT_EQ(platform::Preferences::text(preferencekeys::destinationFolder), gone);

    // A plain file cannot receive finished files.
    const QString file = QDir(dataFolder()).filePath(QStringLiteral("a-file"));
    writeFile(file, "x");
    platform::Preferences::setText(preferencekeys::destinationFolder, file);
    // An existing path that is a plain file fails the folder check just like a missing one.
    EXPECT_EQ(makeManager()->destinationFolder(), platform::defaultDownloadFolder());
}

// statusAtStartup needs no manager. Queued, Completed and Failed pass through unchanged. Checking,
// Downloading and Paused become Paused without auto-resume and Queued with it, so no record comes
// back as Checking or Downloading.
TEST(StatusAtStartup, RepairTable)
{
    struct Case
    {
        TransferStatus stored;
        TransferStatus withoutAutoResume;
        TransferStatus withAutoResume;
    };
    const Case cases[] = {
        {TransferStatus::Queued, TransferStatus::Queued, TransferStatus::Queued},
        {TransferStatus::Checking, TransferStatus::Paused, TransferStatus::Queued},
        {TransferStatus::Downloading, TransferStatus::Paused, TransferStatus::Queued},
        {TransferStatus::Paused, TransferStatus::Paused, TransferStatus::Queued},
        {TransferStatus::Completed, TransferStatus::Completed, TransferStatus::Completed},
        {TransferStatus::Failed, TransferStatus::Failed, TransferStatus::Failed},
    };
    for (const Case &c : cases) {
        // rawValue gives the status's stored text, so a failing row is named.
        SCOPED_TRACE(rawValue(c.stored).toStdString());
        EXPECT_EQ(statusAtStartup(c.stored, false), c.withoutAutoResume);
        EXPECT_EQ(statusAtStartup(c.stored, true), c.withAutoResume);
    }
}

TEST_F(Startup, LoadedRecordsAreRepairedInOrderAndOtherwiseUnchanged)
{
    // Five records, one per status except Completed. All carry the same non-status fields, so any
    // change other than status and speed would show.
    QList<DownloadItem> stored;
    for (const TransferStatus status : {TransferStatus::Downloading, TransferStatus::Checking,
                                        TransferStatus::Paused, TransferStatus::Queued, TransferStatus::Failed}) {
        // The file name is the raw status text plus ".bin", which tells the records apart in
        // traces.
        DownloadItem item = record(status, rawValue(status) + QStringLiteral(".bin"));
        // A nonzero stored speed, to show that loading resets it.
        item.speedBytesPerSecond = 5e6;
        item.totalBytes = 4000;
        item.rangeSupported = true;
        item.etag = QStringLiteral("\"v1\"");
        item.errorMessage = QStringLiteral("kept");
        // Two spans with inclusive ends, 0–1999 and 2000–3999, covering the 4000 total bytes
        // exactly.
        item.spans = {ByteSpan{0, 0, 1999}, ByteSpan{1, 2000, 3999}};
        stored.append(item);
    }
    writeList(stored);

    // The same file is loaded once per auto-resume setting. Nothing rewrites it, so the second
    // load starts from the original statuses too.
    for (const bool autoResume : {false, true}) {
        SCOPED_TRACE(autoResume ? "auto-resume on" : "auto-resume off");
        platform::Preferences::setBoolean(preferencekeys::autoResumeDownloads, autoResume);
        const auto manager = makeManager();
        const QList<DownloadItem> &items = manager->items();
        // ASSERT rather than EXPECT, so the index loop below cannot run past a shorter list.
        ASSERT_EQ(items.size(), stored.size());
        for (int i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE(stored[i].fileName.toStdString());
            EXPECT_EQ(items[i].id, stored[i].id);
            // The expected status comes from the table-tested function, so the two tests agree by
            // construction.
            EXPECT_EQ(items[i].status, statusAtStartup(stored[i].status, autoResume));
            // Speed comes back as 0 whatever was stored (5e6 here).
            EXPECT_EQ(items[i].speedBytesPerSecond, 0);
            EXPECT_EQ(items[i].fileName, stored[i].fileName);
            EXPECT_EQ(items[i].spans, stored[i].spans);
            EXPECT_EQ(items[i].etag, stored[i].etag);
            EXPECT_EQ(items[i].errorMessage, stored[i].errorMessage);
            EXPECT_EQ(items[i].totalBytes, stored[i].totalBytes);
        }
        // The repairs live in memory; the file is left as it was until something changes.
        EXPECT_EQ(readFile(listPath()), ListCodec::encode(stored).value());
    }
}

TEST_F(Startup, ReceivedBytesAreRecountedFromThePartFilesExceptForCompletedRecords)
{
    // Three 1000-byte spans. With part 0 holding 1000 bytes, part 1 missing and part 2 holding
    // 150, the recount is 1000 + 0 + 150 = 1150, replacing the stored 2500.
    DownloadItem partly = record(TransferStatus::Downloading, QStringLiteral("partly.bin"));
    partly.spans = {ByteSpan{0, 0, 999}, ByteSpan{1, 1000, 1999}, ByteSpan{2, 2000, 2999}};
    partly.receivedBytes = 2500; // more than is on disk
    // writePart takes the record id, the span index and a byte count.
    writePart(partly.id, 0, 1000);
    writePart(partly.id, 2, 150); // part-1.tmp is missing: it counts 0

    // No part files exist for this record, so its stored 777 is recounted to 0.
    DownloadItem deleted = record(TransferStatus::Paused, QStringLiteral("deleted.bin"));
    deleted.spans = {ByteSpan{0, 0, std::nullopt}};
    deleted.receivedBytes = 777; // its part folder was deleted while the program was not running

    // No spans are planned, so there is nothing to count and the stored 12 becomes 0.
    DownloadItem unplanned = record(TransferStatus::Failed, QStringLiteral("unplanned.bin"));
    unplanned.receivedBytes = 12;

    // Completed keeps its stored 5001 (bytes 0 to 5000 inclusive) even though no part files exist
    // for it.
    DownloadItem completed = record(TransferStatus::Completed, QStringLiteral("done.bin"));
    completed.spans = {ByteSpan{0, 0, 5000}};
    completed.receivedBytes = 5001;

    writeList({partly, deleted, unplanned, completed});
    const auto manager = makeManager();
    ASSERT_EQ(manager->items().size(), 4);
    EXPECT_EQ(manager->items()[0].receivedBytes, 1150);
    EXPECT_EQ(manager->items()[1].receivedBytes, 0);
    EXPECT_EQ(manager->items()[2].receivedBytes, 0);
    EXPECT_EQ(manager->items()[3].receivedBytes, 5001);
    // Completed is also one of the statuses that the start-up repair leaves alone.
    EXPECT_EQ(manager->items()[3].status, TransferStatus::Completed);
}

TEST_F(Startup, UnreadableListIsKeptAsideAndTheListStartsEmpty)
{
    // A valid one-record list from which near-valid bad inputs are made.
    const QByteArray good = ListCodec::encode({record(TransferStatus::Paused)}).value();
    QByteArray wrongCase = good;
    // Only the status letter case changes. The reader treats this as unreadable, just like broken
    // JSON.
    wrongCase.replace("\"paused\"", "\"Paused\"");
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{{{ not json"},
        {"truncated", good.left(good.size() / 2)},
        {"status in other letter case", wrongCase},
        {"empty file", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Wiping the data folder each round keeps exactly one set-aside copy to find.
        QDir(dataFolder()).removeRecursively();
        writeFile(listPath(), c.bytes);

        auto manager = makeManager(true);
        EXPECT_TRUE(manager->items().isEmpty());
        // The bad list is moved, not copied: nothing remains at the list path.
        EXPECT_FALSE(QFileInfo::exists(listPath()));
        const QStringList aside
            = QDir(dataFolder()).entryList({QStringLiteral("downloads.json.corrupt-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        // The copy is named after the list, then "-corrupt-" and two digit groups of eight and
        // six.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^downloads\\.json\\.corrupt-\\d{8}-\\d{6}$"))
                        .match(aside.first())
                        .hasMatch())
            << aside.first().toStdString();
        const QString asidePath = QDir(dataFolder()).filePath(aside.first());
        // The bytes are kept exactly, including the empty file.
        EXPECT_EQ(readFile(asidePath), c.bytes);
        // The user is told where the unreadable list went.
        ASSERT_TRUE(manager->listReadProblem());
        // The problem text names the set-aside path, so the user can find the old list.
        EXPECT_TRUE(manager->listReadProblem()->contains(asidePath)) << manager->listReadProblem()->toStdString();

        // The next write makes a fresh list and leaves the kept copy alone.
        ManagerAccess::insertItem(*manager, 0, record(TransferStatus::Paused));
        ManagerAccess::persist(*manager);
        // value_or turns a failed decode into an empty list, so a failure shows up as size 0.
        EXPECT_EQ(ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>()).size(), 1);
        EXPECT_EQ(readFile(asidePath), c.bytes);
    }
}

TEST_F(Startup, AListThatCannotBeOpenedIsLeftAloneAndNeverWrittenOver)
{
    // Not damaged, only out of reach now: a folder in its place stands for a list this user
    // may not read (root reads any file, so permissions cannot show it here).
    QDir().mkpath(listPath());
    // A file inside the folder lets the test show later that the folder is neither removed nor
    // replaced.
    writeFile(QDir(listPath()).filePath(QStringLiteral("inside")), "kept");
    auto manager = makeManager(true);
    EXPECT_TRUE(manager->items().isEmpty());
    ASSERT_TRUE(manager->listReadProblem());
    EXPECT_TRUE(manager->listReadProblem()->contains(listPath())) << manager->listReadProblem()->toStdString();
    // Unlike an unreadable list, a list that cannot be opened is not moved aside.
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("downloads.json.corrupt-*")}).isEmpty());

    // The log is attached only after the manager is made. It still receives the message because
    // the message is delivered later through the event loop.
    MessageLog log(*manager);
    QTest::qWait(0); // the window hears of it from the event loop
    ASSERT_EQ(log.messages.size(), 1);
    // The message text is exactly the problem text.
    EXPECT_EQ(log.messages[0].text, *manager->listReadProblem());

    ManagerAccess::insertItem(*manager, 0, record(TransferStatus::Paused));
    // Even with an item to save, persisting leaves the folder and its contents as they were.
    ManagerAccess::persist(*manager);
    EXPECT_TRUE(QFileInfo(listPath()).isDir());
    EXPECT_EQ(readFile(QDir(listPath()).filePath(QStringLiteral("inside"))), QByteArray("kept"));
}

// Copies set aside within the same second must still get different names, so neither overwrites
// the other.
TEST_F(Startup, TwoUnreadableListsInTheSameSecondAreBothKept)
{
    writeFile(listPath(), "first");
    // Each manager's result is discarded; only the set-aside copy it leaves behind is counted.
    makeManager();
    writeFile(listPath(), "second");
    makeManager();
    const QStringList aside
        = QDir(dataFolder()).entryList({QStringLiteral("downloads.json.corrupt-*")}, QDir::Files);
    EXPECT_EQ(aside.size(), 2);
}

} // namespace
} // namespace pelumbra::test
