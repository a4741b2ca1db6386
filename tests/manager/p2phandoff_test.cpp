/*
 * Tests how the manager hands peer-to-peer links to other programs instead of downloading them.
 * The table test fixes which link forms count as BitTorrent, eD2k or neither. The fixture tests
 * drive add() against a fake workspace whose default applications, existing files, launch result
 * and held launch completions each test sets, and read the outcome from the fake message sink.
 * BitTorrent links and local .torrent files are opened with the default application unless that
 * application is the eD2k client. eD2k links launch an installed eD2k client, whose outcome is
 * reported later on the main thread, or otherwise go to the default application.
 */
#include "manager/downloadmanager.h"
#include "manager/lenientlink.h"
#include "support/interfacelanguage.h"
#include "support/managerwithfakes.h"
#include "support/printers.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

using test::ManagerWithFakes;

// Expected user messages, compared word for word; each test case names which one it must show.
const QString kMessage1 = QStringLiteral(
    "Your default magnet app is aMule, which only handles eD2k magnets. Set Transmission or qBittorrent as the "
    "default magnet app.");
const QString kMessage2 = QStringLiteral("Link sent to your default BitTorrent client. Track its progress there.");
const QString kMessage3 = QStringLiteral("Link sent to your default eD2k client. Track its progress there.");
const QString kMessage4 = QStringLiteral(
    "No BitTorrent client was found. Install Transmission or qBittorrent and set it as the default for magnet "
    "links or .torrent files.");
const QString kMessage5 = QStringLiteral("No eD2k client was found. Install aMule, then add the link again.");
const QString kMessage6 = QStringLiteral("Could not open aMule. Check that it is installed correctly.");
const QString kMessage7 = QStringLiteral("Link sent to aMule. Track its progress in aMule.");

const QString kBtMagnet = QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=linux");
const QString kEd2kLink = QStringLiteral("ed2k://|file|debian.iso|1024|0123456789ABCDEF0123456789ABCDEF|/");
const QString kEd2kMagnet = QStringLiteral("magnet:?xt=urn:ed2k:0123456789ABCDEF0123456789ABCDEF&xl=1024&dn=debian.iso");

// Returns nullopt both for text that does not parse as a link and for a link of no peer-to-peer
// kind.
std::optional<P2PLinkKind> kindOf(const QString &text)
{
    const std::optional<LenientLink> link = parseLenientLink(text);
    return link ? DownloadManager::p2pKind(link->url) : std::nullopt;
}

TEST(P2PKind, ClassifiesEveryLinkForm)
{
    using enum P2PLinkKind;
    struct Case
    {
        const char *question;
        QString link;
        std::optional<P2PLinkKind> kind;
    };
    // The table fixes these rules. An eD2k hash in any xt parameter makes a magnet eD2k, whatever
    // its position, letter case or percent-encoding. A magnet with no usable eD2k xt counts as
    // BitTorrent, even when an eD2k hash appears in another parameter. A file link counts only
    // with a .torrent ending, in any case. http and ftp links are never handed off, even when they
    // name a .torrent.
    const Case kCases[] = {
        {"BitTorrent magnet", QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"), BitTorrent},
        {"eD2k magnet", kEd2kMagnet, Ed2k},
        {"eD2k magnet in capitals", QStringLiteral("MAGNET:?XT=URN:ED2K:0123456789ABCDEF0123456789ABCDEF"), Ed2k},
        {"eD2k hash magnet", QStringLiteral("magnet:?xt=urn:ed2khash:0123456789abcdef0123456789abcdef"), Ed2k},
        {"both hashes, BitTorrent first",
         QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&xt=urn:ed2k:00"), Ed2k},
        {"both hashes, eD2k first",
         QStringLiteral("magnet:?xt=urn:ed2k:00&xt=urn:btih:0123456789abcdef0123456789abcdef01234567"), Ed2k},
        {"percent-encoded eD2k hash", QStringLiteral("magnet:?xt=urn%3Aed2k%3A00"), Ed2k},
        {"eD2k hash outside xt", QStringLiteral("magnet:?dn=urn:ed2k:00"), BitTorrent},
        {"magnet without xt", QStringLiteral("magnet:?dn=file"), BitTorrent},
        {"magnet with an empty xt", QStringLiteral("magnet:?xt=&dn=file"), BitTorrent},
        {"bare magnet", QStringLiteral("magnet:"), BitTorrent},
        {"ed2k file link", kEd2kLink, Ed2k},
        {"ed2k file link with a blank", QStringLiteral("ed2k://|file|a b.iso|1|0123456789ABCDEF0123456789ABCDEF|/"), Ed2k},
        {"ed2k server link", QStringLiteral("ed2k://|server|192.0.2.1|4661|/"), Ed2k},
        {"ed2k in capitals", QStringLiteral("ED2K://|serverlist|http://192.0.2.1/server.met|/"), Ed2k},
        {"bt", QStringLiteral("bt://0123456789abcdef"), BitTorrent},
        {"BitTorrent scheme in mixed case", QStringLiteral("BitTorrent:0123456789abcdef"), BitTorrent},
        {"BT in capitals", QStringLiteral("BT:0123"), BitTorrent},
        {"torrent file link", QStringLiteral("file:///tmp/linux.torrent"), BitTorrent},
        {"torrent file link in capitals", QStringLiteral("file:///tmp/LINUX.TORRENT"), BitTorrent},
        {"another file link", QStringLiteral("file:///tmp/linux.iso"), std::nullopt},
        {"https torrent is downloaded", QStringLiteral("https://127.0.0.1/linux.torrent"), std::nullopt},
        {"http", QStringLiteral("http://127.0.0.1/a.zip"), std::nullopt},
        {"ftp", QStringLiteral("ftp://127.0.0.1/a.zip"), std::nullopt},
        {"no scheme", QStringLiteral("tracker/linux.torrent"), std::nullopt},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(kindOf(c.link), c.kind);
    }
}

class P2PHandoff : public ManagerWithFakes
{
protected:
    // Waits for the asynchronous report of a launched eD2k client.
    void waitForLaunchReport()
    {
        // The spy is made at each call, so only a report emitted after this point counts, and the
        // wait fails after 5 s without one.
        QSignalSpy reports(manager.get(), &DownloadManager::userMessage);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 5000));
    }

    // The two places the fake workspace can be told an eD2k client is installed.
    QString systemAMule = QStringLiteral("/usr/bin/amule");
    QString homeAMule = QStringLiteral("/home/tester/.local/bin/amule");
};

TEST_F(P2PHandoff, BitTorrentLinksGoToTheDefaultApplication)
{
    struct Case
    {
        const char *question;
        std::optional<QString> defaultApplication;
        bool openSucceeds;
        QString error;
        QString info;
        bool opened;
    };
    // A default application that is the eD2k client, under either id, is refused with message 1
    // and nothing is opened. When opening fails, the link was still passed to the opener, and
    // message 4 is shown instead of the confirmation.
    const Case kCases[] = {
        {"the default client takes it", QStringLiteral("transmission-gtk.desktop"), true, {}, kMessage2, true},
        {"the default application is the eD2k client", QStringLiteral("aMule.desktop"), true, kMessage1, {}, false},
        {"the eD2k client under another id", QStringLiteral("org.amule.AMule.desktop"), true, kMessage1, {}, false},
        {"no application answers", std::nullopt, false, kMessage4, {}, true},
        {"the application refuses to start", QStringLiteral("qbittorrent.desktop"), false, kMessage4, {}, true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        // Reset for each case, so nothing carries over from the previous one.
        workspace->defaultApplications.clear();
        if (c.defaultApplication)
            workspace->defaultApplications.insert(QStringLiteral("magnet"), *c.defaultApplication);
        workspace->openSucceeds = c.openSucceeds;
        workspace->opened.clear();

        manager->add(kBtMagnet);
        EXPECT_EQ(messages->lastError(), c.error);
        EXPECT_EQ(messages->lastInfo(), c.info);
        EXPECT_EQ(workspace->opened, c.opened ? QStringList{kBtMagnet} : QStringList{});
        EXPECT_TRUE(workspace->launches.isEmpty());
        // A handed-off link never becomes a transfer of its own.
        EXPECT_TRUE(manager->items().isEmpty());
    }
}

TEST_F(P2PHandoff, Ed2kLinksWithoutTheClientGoToTheDefaultApplication)
{
    // No client file exists in the fake workspace, so the eD2k link goes to the default
    // application instead.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "refused");
        workspace->openSucceeds = opens;
        workspace->opened.clear();
        manager->add(kEd2kLink);
        EXPECT_EQ(workspace->opened, QStringList{kEd2kLink}) << "the link is handed over as written";
        EXPECT_EQ(messages->lastError(), opens ? QString() : kMessage5);
        EXPECT_EQ(messages->lastInfo(), opens ? kMessage3 : QString());
    }
}

TEST_F(P2PHandoff, Ed2kClientIsLaunchedWithTheLinkAsItsOnlyArgument)
{
    struct Case
    {
        const char *question;
        QStringList installed;
        QString launched;
        QString link;
    };
    // With both locations present the system one is launched. An eD2k magnet launches the client
    // just like an ed2k link.
    const Case kCases[] = {
        {"system location", {systemAMule}, systemAMule, kEd2kLink},
        {"home location only", {homeAMule}, homeAMule, kEd2kLink},
        {"both: the system one first", {homeAMule, systemAMule}, systemAMule, kEd2kLink},
        {"an eD2k magnet", {homeAMule}, homeAMule, kEd2kMagnet},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        workspace->existingFiles = QSet<QString>(c.installed.begin(), c.installed.end());
        // A default application for ed2k is set, and the launch must still win over it.
        workspace->defaultApplications.insert(QStringLiteral("ed2k"), QStringLiteral("other.desktop"));
        workspace->launches.clear();
        workspace->opened.clear();

        manager->add(c.link);
        ASSERT_EQ(workspace->launches.size(), 1);
        EXPECT_EQ(workspace->launches.first().program, c.launched);
        EXPECT_EQ(workspace->launches.first().arguments, QStringList{c.link});
        EXPECT_TRUE(workspace->opened.isEmpty()) << "never sent to the default application";
        EXPECT_TRUE(messages->lastError().isEmpty());
        EXPECT_TRUE(messages->lastInfo().isEmpty()) << "the outcome is reported when the launch completes";

        // The confirmation comes only with the launch report, after add() has returned.
        waitForLaunchReport();
        EXPECT_EQ(messages->lastInfo(), kMessage7);
        EXPECT_TRUE(messages->lastError().isEmpty());
    }
}

TEST_F(P2PHandoff, FailedLaunchIsReportedLater)
{
    workspace->existingFiles.insert(systemAMule);
    // A launch that fails with an error text must end in message 6 and no confirmation.
    workspace->launchError = QStringLiteral("no such file");
    manager->add(kEd2kLink);
    waitForLaunchReport();
    EXPECT_EQ(messages->lastError(), kMessage6);
    EXPECT_TRUE(messages->lastInfo().isEmpty());
}

TEST_F(P2PHandoff, LaunchReportIsAppliedOnTheMainThread)
{
    workspace->existingFiles.insert(systemAMule);
    QThread *reportedOn = nullptr;
    QObject::connect(
        manager.get(), &DownloadManager::userMessage, manager.get(),
        [&] { reportedOn = QThread::currentThread(); }, Qt::DirectConnection);
    manager->add(kEd2kLink);
    waitForLaunchReport();
    EXPECT_EQ(reportedOn, QThread::currentThread());
}

TEST_F(P2PHandoff, ReportAfterTheManagerIsGoneDoesNothing)
{
    workspace->existingFiles.insert(systemAMule);
    // Completions are kept in heldCompletions for the test to call, not run by the fake.
    workspace->holdLaunchCompletion = true;
    manager->add(kEd2kLink);
    ASSERT_EQ(workspace->heldCompletions.size(), 1);
    manager.reset();
    // The held completion runs on another thread after the manager is destroyed. The test passes
    // if that and the following event processing neither crash nor act on the gone manager.
    std::thread([completion = workspace->heldCompletions.first()] { completion(std::nullopt); }).join();
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(P2PHandoff, EveryLaunchReportsItsOwnOutcomeTheLastOneWins)
{
    workspace->existingFiles.insert(systemAMule);
    workspace->holdLaunchCompletion = true;
    manager->add(kEd2kLink);
    manager->add(kEd2kMagnet);
    ASSERT_EQ(workspace->heldCompletions.size(), 2);
    // Completions run in reverse order: the second launch succeeds and shows message 7, then the
    // first fails with "crashed". The outcome shown is the last to arrive, and the error clears
    // the earlier confirmation.
    workspace->heldCompletions.at(1)(std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(messages->lastInfo(), kMessage7, 5000);
    workspace->heldCompletions.at(0)(QStringLiteral("crashed"));
    QTRY_COMPARE_WITH_TIMEOUT(messages->lastError(), kMessage6, 5000);
    EXPECT_TRUE(messages->lastInfo().isEmpty());
}

TEST_F(P2PHandoff, LocalTorrentFileIsOpenedByTheApplicationForTorrents)
{
    // Creates the file in the downloads folder, where path points.
    touch(QStringLiteral("Linux ISO.torrent"));
    const QString path = downloads() + QStringLiteral("/Linux ISO.torrent");
    // The form every spelling must be turned into: a fully encoded file link, with the blank as
    // %20.
    const QString fileLink = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    struct Case
    {
        const char *question;
        QString text;
    };
    // A plain path, a file link and a path surrounded by blanks and a newline must all reach the
    // opener as the same encoded link.
    const Case kCases[] = {
        {"absolute path", path},
        {"file link", QUrl::fromLocalFile(path).toString()},
        {"absolute path with blanks around it", QStringLiteral("  ") + path + QStringLiteral("\n")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        workspace->opened.clear();
        manager->add(c.text);
        EXPECT_EQ(workspace->opened, QStringList{fileLink});
        EXPECT_EQ(messages->lastInfo(), kMessage2);
    }

    // When the application for file links is the eD2k client, the torrent is refused with message
    // 1.
    workspace->defaultApplications.insert(QStringLiteral("file"), QStringLiteral("amule.desktop"));
    manager->add(path);
    EXPECT_EQ(messages->lastError(), kMessage1);
}

TEST_F(P2PHandoff, PreviousMessagesAreClearedByAHandoff)
{
    // An ftp link is refused with an error first; the later handoff must clear that error.
    manager->add(QStringLiteral("ftp://127.0.0.1/a"));
    ASSERT_FALSE(messages->lastError().isEmpty());
    manager->add(kBtMagnet);
    EXPECT_TRUE(messages->lastError().isEmpty());
    EXPECT_EQ(messages->lastInfo(), kMessage2);
}

TEST_F(P2PHandoff, MessagesFollowTheInterfaceLanguageOfTheMoment)
{
    // Messages are looked up in zh-Hans at the moment each one is shown.
    const test::InterfaceLanguage chinese("zh-Hans");
    manager->add(kBtMagnet);
    EXPECT_EQ(messages->lastInfo(), QStringLiteral("链接已交给系统的 BT 客户端。下载进度会显示在该客户端中。"));
    workspace->openSucceeds = false;
    manager->add(kEd2kLink);
    EXPECT_EQ(messages->lastError(), QStringLiteral("没有找到 eD2k 客户端。请安装 aMule 后再添加链接。"));
}

TEST_F(P2PHandoff, RevealShowsTheFileOrOpensItsFolder)
{
    // A normal transfer to a closed port, so that its file never gets written.
    manager->add(QString::fromLatin1(kClosedPort) + QStringLiteral("/shown.zip"));
    const DownloadItem item = manager->items().first();
    const QString path = QDir(item.destinationFolder).filePath(item.fileName);

    // With no file on disk yet, its folder is opened as an encoded file link instead.
    manager->revealInFolder(item.id);
    EXPECT_TRUE(workspace->revealed.isEmpty()) << "nothing to show yet";
    EXPECT_EQ(workspace->opened, QStringList{QUrl::fromLocalFile(item.destinationFolder).toString(QUrl::FullyEncoded)});

    workspace->existingFiles.insert(path);
    manager->revealInFolder(item.id);
    EXPECT_EQ(workspace->revealed, QStringList{path});

    // An unknown id reveals nothing.
    manager->revealInFolder(QUuid::createUuid());
    EXPECT_EQ(workspace->revealed.size(), 1);
}

} // namespace
} // namespace pelumbra
