/*
 * Tests DBusNotifier against a fake notification service on a private dbus-daemon. Each test opens
 * two named connections, "service" and "client": the notifier talks on the client one, and the
 * fake service is registered on the service one only when a test needs it. Permission is whether
 * the service answers. A post carries the application name, title, body and a sound hint, and a
 * repost for the same transfer id names the notification it replaces.
 */
#include "platform/dbusnotifier.h"
#include "support/fakenotificationservice.h"
#include "support/printers.h"
#include "support/privatebus.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace pelumbra::platform {
namespace {

class DBusNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test when the private daemon did not start.
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        m_serviceBus = m_bus.connect(QStringLiteral("service"));
        m_clientBus = m_bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(m_serviceBus.isConnected());
        // The notifier is made before any service is registered, so the first permission question
        // finds no one on the bus.
        notifier = std::make_unique<DBusNotifier>(m_clientBus);
    }

    // Order: the notifier goes first, then the fake service unregisters, then both named
    // connections are dropped, so the next test's connections under the same names start fresh.
    void TearDown() override
    {
        notifier.reset();
        service.unregisterFrom(m_serviceBus);
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // Waits up to 10 s; if the callback never runs the result is nullopt, which equals neither
    // true nor false, so a silent notifier fails the check.
    std::optional<bool> askPermission(DBusNotifier &asked)
    {
        std::optional<bool> answer;
        asked.requestPermission([&](bool granted) { answer = granted; });
        static_cast<void>(QTest::qWaitFor([&] { return answer.has_value(); }, 10000)); // no answer: nullopt
        return answer;
    }

    void waitForNotifications(int count)
    {
        // ASSERT inside a void helper ends only this helper; the calling test carries on and fails
        // on its own later checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.notifications.size() >= count; }, 10000));
    }

    test::FakeNotificationService service;
    std::unique_ptr<DBusNotifier> notifier;
    QDBusConnection m_serviceBus{QString()};

private:
    test::PrivateBus m_bus;
    QDBusConnection m_clientBus{QString()};
};

TEST_F(DBusNotifierTest, PermissionIsTheServiceAnswering)
{
    EXPECT_EQ(askPermission(*notifier), false) << "no service on the bus";
    ASSERT_TRUE(service.registerOn(m_serviceBus));
    EXPECT_EQ(askPermission(*notifier), true);
    // Only the second question reached the service, so exactly one server-information request was
    // counted.
    EXPECT_EQ(service.serverInformationRequests, 1);
}

TEST_F(DBusNotifierTest, NoBusMeansRefused)
{
    // A connection to a socket path that does not exist, under the name "nowhere".
    DBusNotifier unconnected(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                           QStringLiteral("nowhere")));
    EXPECT_EQ(askPermission(unconnected), false);
    unconnected.post(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("id")); // no crash, no effect
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

TEST_F(DBusNotifierTest, PostCarriesTitleBodyAndSound)
{
    ASSERT_TRUE(service.registerOn(m_serviceBus));
    notifier->post(QStringLiteral("Download Complete"), QStringLiteral("a b.zip"), QStringLiteral("ID-1"));
    waitForNotifications(1);
    const auto &posted = service.notifications.first();
    EXPECT_EQ(posted.appName, QStringLiteral("Pelumbra"));
    EXPECT_EQ(posted.summary, QStringLiteral("Download Complete"));
    EXPECT_EQ(posted.body, QStringLiteral("a b.zip"));
    // A replacesId of 0 asks for a new notification.
    EXPECT_EQ(posted.replacesId, 0u);
    EXPECT_EQ(posted.hints, (QVariantMap{{QStringLiteral("sound-name"), QStringLiteral("complete-download")}}));
}

TEST_F(DBusNotifierTest, RepostForTheSameTransferReplacesItsNotification)
{
    ASSERT_TRUE(service.registerOn(m_serviceBus));
    // The posted signal is counted so the third post comes only after the service has answered the
    // first two.
    QSignalSpy answered(notifier.get(), &DBusNotifier::posted);
    notifier->post(QStringLiteral("t"), QStringLiteral("first"), QStringLiteral("ID-1"));
    notifier->post(QStringLiteral("t"), QStringLiteral("other"), QStringLiteral("ID-2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == 2; }, 10000));
    notifier->post(QStringLiteral("t"), QStringLiteral("again"), QStringLiteral("ID-1"));
    waitForNotifications(3);
    EXPECT_EQ(service.notifications[1].replacesId, 0u) << "another transfer gets its own notification";
    EXPECT_NE(service.notifications[1].id, service.notifications[0].id);
    // The repost for ID-1 names the id the service gave the first notification.
    EXPECT_EQ(service.notifications[2].replacesId, service.notifications[0].id);
}

} // namespace
} // namespace pelumbra::platform
