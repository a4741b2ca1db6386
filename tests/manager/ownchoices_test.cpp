// A transfer's own choices and the queue order of pelumbra-cli's command line.
#include "support/messagelog.h"
#include "support/printers.h"
#include "transferbed.h"

#include "manager/settingbounds.h"

namespace pelumbra::test {
namespace {

class OwnChoices : public TransferBed
{
};

// One file at a time and a held queue: three links are added at positions 0, 1 and 2, each going
// in after the one before, ahead of an older queued record.
TEST_F(OwnChoices, HeldQueueTakesTheLinksInTheOrderTheyWereGiven)
{
    startManager(false);
    manager->setMaxConcurrentFiles(1);
    manager->holdQueue(true);
    insert(record(TransferStatus::Queued, QStringLiteral("older.bin")));
    QList<QUuid> ids;
    for (const char *name : {"first.bin", "second.bin", "third.bin"}) {
        const auto id = manager->addTransfer(QStringLiteral("http://127.0.0.1:9/") + QLatin1String(name), {}, int(ids.size()));
        ASSERT_TRUE(id);
        ids.append(*id);
    }
    for (const DownloadItem &item : manager->items())
        EXPECT_EQ(item.status, TransferStatus::Queued) << "nothing starts while the queue is held";
    QStringList names;
    for (const DownloadItem &item : manager->items())
        names.append(item.fileName);
    // The new links take the front in the order given, and the older record ends up last.
    EXPECT_EQ(names, (QStringList{"first.bin", "second.bin", "third.bin", "older.bin"}));

    // The third link is moved to the front, and then the queue is released. Only one slot exists,
    // so only the moved transfer starts checking and the first link waits at index 1.
    manager->moveTo(ids.at(2), 0);
    manager->holdQueue(false);
    EXPECT_EQ(current(ids.at(2)).status, TransferStatus::Checking);
    EXPECT_EQ(current(ids.at(0)).status, TransferStatus::Queued);
    EXPECT_EQ(manager->items().at(1).id, ids.at(0));
    EXPECT_EQ(ListCodec::decode(readFile(listPath()))->first().id, ids.at(2)) << "the move is written";
}

TEST_F(OwnChoices, AddTransferTakesDirectLinksOnly)
{
    startManager(false);
    manager->holdQueue(true);
    test::MessageLog log(*manager);
    // A magnet, an ftp link and plain text are each refused with an empty result, and nothing is
    // added.
    for (const char *text : {"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567", "ftp://127.0.0.1/a", "not a link"})
        EXPECT_FALSE(manager->addTransfer(QLatin1String(text), {}, 0)) << text;
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_TRUE(log.messages.isEmpty()) << "nothing is said: the caller names the refused link";
}

TEST_F(OwnChoices, ChoicesOverTheSettings)
{
    startManager(false);
    manager->holdQueue(true);
    manager->setConnectionCount(8);
    TransferChoices choices;
    choices.folder = downloads() + QStringLiteral("/own/");
    choices.fileName = QStringLiteral("named.iso");
    // 100 connections is above the setting's bound and 0 MB below its minimum segment size. The
    // item's effective values are bounded, while the choices are kept exactly as given, both in
    // memory and in the list file.
    choices.connections = 100;
    choices.minimumSegmentSizeMB = 0;
    const QUuid id = *manager->addTransfer(QStringLiteral("http://127.0.0.1:9/a.bin"), choices, 0);
    const DownloadItem item = current(id);
    EXPECT_EQ(item.fileName, QStringLiteral("named.iso"));
    // The trailing slash of the chosen folder is dropped.
    EXPECT_EQ(item.destinationFolder, downloads() + QStringLiteral("/own"));
    EXPECT_EQ(item.connectionCount, settingbounds::maxConnections) << "bounded like the setting";
    EXPECT_EQ(manager->minimumSegmentSizeFor(item), settingbounds::minSegmentSizeMB);
    EXPECT_EQ(item.choices, choices);
    EXPECT_EQ(ListCodec::decode(readFile(listPath()))->first().choices, choices);

    // A record with no choices of its own falls back to the settings: the downloads folder and the
    // 8 connections set above.
    const DownloadItem plain = record(TransferStatus::Paused);
    EXPECT_EQ(manager->folderFor(plain), downloads());
    EXPECT_EQ(manager->connectionsFor(plain), 8);

    // A new name choice renames a transfer that has no bytes yet.
    choices.fileName = QStringLiteral("other.iso");
    manager->setChoices(id, choices);
    EXPECT_EQ(current(id).fileName, QStringLiteral("other.iso"));
}

TEST_F(OwnChoices, ARunUsesTheTransfersOwnFolderAndNameWhateverTheSettingsSay)
{
    const QByteArray content = randomBytes(300'000);
    ServedFile file;
    // The server suggests its own file name, which the chosen name must override.
    file.contentDisposition = "attachment; filename=\"server-name.bin\"";
    const QUrl url = serve("/x.bin", content, file);
    startManager(true);
    TransferChoices choices;
    choices.folder = downloads() + QStringLiteral("/chosen");
    choices.fileName = QStringLiteral("mine.bin");
    choices.connections = 3;
    manager->holdQueue(true);
    const QUuid id = *manager->addTransfer(url.toString(), choices, 0);
    // The folder and connection settings change after the add but before the queue is released,
    // and the run must ignore them.
    manager->setDestinationFolder(downloads() + QStringLiteral("/elsewhere"));
    manager->setConnectionCount(16);
    manager->holdQueue(false);
    ASSERT_TRUE(waitForStatus(id, TransferStatus::Completed));
    EXPECT_TRUE(readFile(downloads() + QStringLiteral("/chosen/mine.bin")) == content);
    EXPECT_EQ(current(id).connectionCount, 3);
    EXPECT_EQ(current(id).destinationFolder, downloads() + QStringLiteral("/chosen"));
}

TEST_F(OwnChoices, ALimitIsInForceOnlyForWorkThatWaitsOrRuns)
{
    startManager(false);
    manager->holdQueue(true);
    EXPECT_FALSE(manager->isSpeedLimited());
    struct Case
    {
        TransferStatus status;
        bool limited;
    };
    // A transfer's own speed limit counts only while it is queued or downloading; paused, failed
    // and completed records leave the manager unlimited.
    for (const Case c : {Case{TransferStatus::Paused, false}, {TransferStatus::Failed, false}, {TransferStatus::Completed, false}, {TransferStatus::Queued, true}, {TransferStatus::Downloading, true}}) {
        SCOPED_TRACE(rawValue(c.status).toStdString());
        DownloadItem limited = record(c.status, QStringLiteral("limited.bin"));
        limited.choices.speedLimit = 100'000;
        insert(limited);
        EXPECT_EQ(manager->isSpeedLimited(), c.limited);
        // Empties the item list so each case sees only its own record.
        ManagerAccess::resetItems(*manager, {});
    }
    // A total limit is in force with no transfers at all.
    manager->overrideTotalSpeedLimit(500'000);
    EXPECT_TRUE(manager->isSpeedLimited()) << "the total limit is in force while set";
}

} // namespace
} // namespace pelumbra::test
