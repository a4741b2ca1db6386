/*
 * Tests the manager's completion-notification switch, which the notifier must approve before it
 * turns on. Turning it on sends a question to the notifier, and the switch and the preferences
 * value under kKey change only when an answer arrives. Switching it off takes effect and is stored
 * at once. The first fixture uses a fake notifier whose questions wait in pendingRequests until
 * the test calls answer(), so each test decides when, in which order and on which thread answers
 * come. The second fixture runs the real D-Bus notifier on a private session bus against a fake
 * notification service. Both clear the stored key first, so every test starts as a fresh
 * installation.
 */
#include "manager/downloadmanager.h"
#include "platform/dbusnotifier.h"
#include "platform/preferences.h"
#include "support/fakenotificationservice.h"
#include "support/interfacelanguage.h"
#include "support/managerwithfakes.h"
#include "support/printers.h"
#include "support/privatebus.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

using test::ManagerWithFakes;

// The preferences key that both fixtures clear and the tests read back to see what the manager
// stored.
const QString kKey = QStringLiteral("Oriskel.completionNotificationsEnabled");

// A completed item with a fresh id; the posts are checked for its file name and for uuidText of
// its id as the identifier.
DownloadItem completed(const QString &fileName)
{
    DownloadItem item;
    item.id = QUuid::createUuid();
    item.fileName = fileName;
    item.status = TransferStatus::Completed;
    return item;
}

class CompletionNotifications : public ManagerWithFakes
{
protected:
    void SetUp() override
    {
        // Removed first, so no value from an earlier test is in the preferences when the base
        // setup runs.
        platform::Preferences::remove(kKey);
        ManagerWithFakes::SetUp();
    }

    // Switches on and lets the fake service answer.
    void switchOn(bool granted)
    {
        manager->setCompletionNotificationsEnabled(true);
        // Exactly one question must be open, or the answer below could settle a different request.
        ASSERT_EQ(notifier->pendingRequests.size(), 1);
        notifier->answer(granted);
        // Gives an answer delivered through the event loop the chance to be applied before the
        // caller checks the switch.
        QCoreApplication::processEvents();
    }
};

TEST_F(CompletionNotifications, FreshInstallationIsOffAndPostsNothing)
{
    EXPECT_FALSE(manager->completionNotificationsEnabled());
    manager->postCompletionNotification(completed(QStringLiteral("a.zip")));
    EXPECT_TRUE(notifier->posts.isEmpty());
}

TEST_F(CompletionNotifications, SwitchSettlesOnTheServicesAnswer)
{
    // Both passes share one manager. The first goes from off to granted, which is one change
    // signal. The second starts from on and is refused, which is again one signal. The before ==
    // granted rule also covers an answer that leaves the state as it was, which emits nothing.
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        QSignalSpy changed(manager.get(), &DownloadManager::completionNotificationsEnabledChanged);
        const bool before = manager->completionNotificationsEnabled();
        manager->setCompletionNotificationsEnabled(true);
        EXPECT_EQ(manager->completionNotificationsEnabled(), before) << "unchanged while the question is open";

        notifier->answer(granted);
        // Polls while processing events for up to 5000 ms, since the answer may be applied later
        // on the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(manager->completionNotificationsEnabled(), granted, 5000);
        EXPECT_EQ(platform::Preferences::boolean(kKey), granted);
        EXPECT_EQ(changed.size(), before == granted ? 0 : 1);
    }
}

TEST_F(CompletionNotifications, SwitchingOffIsStoredAtOnce)
{
    switchOn(true);
    ASSERT_TRUE(manager->completionNotificationsEnabled());
    manager->setCompletionNotificationsEnabled(false);
    EXPECT_FALSE(manager->completionNotificationsEnabled());
    EXPECT_EQ(platform::Preferences::boolean(kKey), false);
    EXPECT_TRUE(notifier->pendingRequests.isEmpty()) << "switching off asks nothing";
}

// Two questions are open and answered true, then false. The state follows the answer that arrived
// last, not the first question asked.
TEST_F(CompletionNotifications, LastAnswerToArriveIsKept)
{
    manager->setCompletionNotificationsEnabled(true);
    manager->setCompletionNotificationsEnabled(true);
    ASSERT_EQ(notifier->pendingRequests.size(), 2);
    notifier->answer(true);
    notifier->answer(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager->completionNotificationsEnabled());
    EXPECT_EQ(platform::Preferences::boolean(kKey), false);
}

TEST_F(CompletionNotifications, AnswerFromAnotherThreadIsAppliedOnTheMainThread)
{
    manager->setCompletionNotificationsEnabled(true);
    QThread *appliedOn = nullptr;
    QObject::connect(
        manager.get(), &DownloadManager::completionNotificationsEnabledChanged, manager.get(),
        [&] { appliedOn = QThread::currentThread(); }, Qt::DirectConnection);
    // The answer comes from a separate thread, which is joined before waiting. The direct
    // connection records the thread that emits the change, and it must be the test's own thread,
    // so the manager has to move the answer to its thread before applying it.
    std::thread([this] { notifier->answer(true); }).join();
    QTRY_VERIFY_WITH_TIMEOUT(manager->completionNotificationsEnabled(), 5000);
    EXPECT_EQ(appliedOn, QThread::currentThread());
}

// The manager is destroyed while its question is open. The late answer must neither crash nor
// store anything, and value_or(false) treats the missing key as off.
TEST_F(CompletionNotifications, AnswerAfterTheManagerIsGoneDoesNothing)
{
    manager->setCompletionNotificationsEnabled(true);
    manager.reset();
    notifier->answer(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(platform::Preferences::boolean(kKey).value_or(false));
}

// A new manager made after the old one is gone must read the stored on value.
TEST_F(CompletionNotifications, SettingSurvivesARestart)
{
    switchOn(true);
    manager.reset();
    createManager();
    EXPECT_TRUE(manager->completionNotificationsEnabled());
}

// The second post is made while zh-Hans is the interface language, so the title is chosen at post
// time. The body is always the file name exactly as given, "(2)" and non-Latin characters
// included.
TEST_F(CompletionNotifications, EachCompletedTransferPostsItsFinalNameInTheLanguageOfTheMoment)
{
    switchOn(true);
    const DownloadItem first = completed(QStringLiteral("report (2).pdf"));
    const DownloadItem second = completed(QStringLiteral("视频.mkv"));
    manager->postCompletionNotification(first);
    {
        const test::InterfaceLanguage chinese("zh-Hans");
        manager->postCompletionNotification(second);
    }
    ASSERT_EQ(notifier->posts.size(), 2);
    EXPECT_EQ(notifier->posts[0].title, QStringLiteral("Download Complete"));
    EXPECT_EQ(notifier->posts[0].body, QStringLiteral("report (2).pdf"));
    EXPECT_EQ(notifier->posts[0].identifier, uuidText(first.id));
    EXPECT_EQ(notifier->posts[1].title, QStringLiteral("下载完成"));
    EXPECT_EQ(notifier->posts[1].body, QStringLiteral("视频.mkv"));
    EXPECT_EQ(notifier->posts[1].identifier, uuidText(second.id));
}

// The manager with the real notifier, on a private session bus with a stand-in daemon.
class NotificationsOnPrivateBus : public ::testing::Test
{
protected:
    // Service and client get separate named connections to the same private bus, and the real
    // notifier talks over the client one.
    void SetUp() override
    {
        platform::Preferences::remove(kKey);
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        m_serviceBus = m_bus.connect(QStringLiteral("notifications-service"));
        m_clientBus = m_bus.connect(QStringLiteral("notifications-client"));
        ASSERT_TRUE(m_serviceBus.isConnected());
        ASSERT_TRUE(m_clientBus.isConnected());
        // The manager is built from a fake workspace, the real notifier and an empty third
        // service.
        notifier = std::make_shared<platform::DBusNotifier>(m_clientBus);
        manager = std::make_unique<DownloadManager>(DownloadManager::Services{std::make_shared<test::FakeWorkspace>(),
                                                                              notifier,
                                                                              {}});
    }

    // The manager goes before the notifier it holds. The fake service is unregistered before its
    // connection is dropped, and both named connections are dropped so the next test's connections
    // are made afresh.
    void TearDown() override
    {
        manager.reset();
        notifier.reset();
        service.unregisterFrom(m_serviceBus);
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications-client"));
    }

    void startService() { ASSERT_TRUE(service.registerOn(m_serviceBus)); }

    // Returns whether a value was stored within 10 s, which a refused switch-on also produces.
    bool switchOnAndWait()
    {
        manager->setCompletionNotificationsEnabled(true);
        // An answer that leaves the switch off changes nothing visible: wait for the stored value.
        return QTest::qWaitFor([&] { return platform::Preferences::boolean(kKey).has_value(); }, 10000);
    }

    test::FakeNotificationService service;
    std::shared_ptr<platform::DBusNotifier> notifier;
    std::unique_ptr<DownloadManager> manager;

private:
    test::PrivateBus m_bus;
    // Unconnected handles until SetUp replaces them with the bus connections.
    QDBusConnection m_serviceBus{QString()};
    QDBusConnection m_clientBus{QString()};
};

TEST_F(NotificationsOnPrivateBus, ServicePresentTurnsTheSwitchOnAndStoresIt)
{
    startService();
    ASSERT_TRUE(switchOnAndWait());
    EXPECT_TRUE(manager->completionNotificationsEnabled());
    EXPECT_EQ(platform::Preferences::boolean(kKey), true);
    // The switch-on asked the service for its information exactly once.
    EXPECT_EQ(service.serverInformationRequests, 1);
}

TEST_F(NotificationsOnPrivateBus, NoServiceLeavesTheSwitchOff)
{
    // With no service registered the question fails, and off is what gets stored.
    ASSERT_TRUE(switchOnAndWait());
    EXPECT_FALSE(manager->completionNotificationsEnabled());
    EXPECT_EQ(platform::Preferences::boolean(kKey), false);
}

TEST_F(NotificationsOnPrivateBus, CompletedTransferPostsExactlyOneNotification)
{
    startService();
    ASSERT_TRUE(switchOnAndWait());
    const DownloadItem item = completed(QStringLiteral("debian 12.iso"));
    // posted is the notifier's signal that a post's answer was handled.
    QSignalSpy answered(notifier.get(), &platform::DBusNotifier::posted);
    manager->postCompletionNotification(item);
    // Once the service's answer is handled, a later transfer's post follows. Posts reach the
    // service in the order they were sent, so a second, wrong post for the first, made with the
    // first or on its answer, would arrive before the later one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() == 1; }, 10000));
    manager->postCompletionNotification(completed(QStringLiteral("later.bin")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !service.notifications.isEmpty() && service.notifications.last().body == QStringLiteral("later.bin"); },
        10000));
    // Exactly the two posts, the first and the later one; a duplicate of the first would make
    // three.
    ASSERT_EQ(service.notifications.size(), 2);
    const auto &posted = service.notifications.first();
    EXPECT_EQ(posted.appName, QStringLiteral("Pelumbra"));
    EXPECT_EQ(posted.summary, QStringLiteral("Download Complete"));
    EXPECT_EQ(posted.body, QStringLiteral("debian 12.iso"));
    // The post also carries a sound hint naming the completed-download sound.
    EXPECT_EQ(posted.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("complete-download"));
}

} // namespace
} // namespace pelumbra
