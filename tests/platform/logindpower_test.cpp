#include "platform/logindpower.h"
#include "support/fakelogind.h"
#include "support/printers.h"
#include "support/privatebus.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace pelumbra::platform {
namespace {

using Action = PowerControl::Action;

// Never the real system bus: logind is a fake on a private bus.
class LogindPowerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        m_serviceBus = m_bus.connect(QStringLiteral("logind-service"));
        ASSERT_TRUE(logind.registerOn(m_serviceBus));
        power = std::make_unique<LogindPower>(m_bus.connect(QStringLiteral("logind-client")));
    }

    void TearDown() override
    {
        power.reset();
        logind.unregisterFrom(m_serviceBus);
        QDBusConnection::disconnectFromBus(QStringLiteral("logind-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("logind-client"));
    }

    std::optional<std::pair<bool, QString>> ask(Action action)
    {
        std::optional<std::pair<bool, QString>> answer;
        power->query(action, [&](bool allowed, const QString &why) { answer = {allowed, why}; });
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, 10000); // the answer stays empty on a time-out
        return answer;
    }

    std::optional<QString> perform(Action action)
    {
        std::optional<QString> answer;
        power->perform(action, [&](const QString &error) { answer = error; });
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, 10000); // the answer stays empty on a time-out
        return answer;
    }

    test::FakeLogind logind;
    std::unique_ptr<LogindPower> power;
    QDBusConnection m_serviceBus{QString()};

private:
    test::PrivateBus m_bus;
};

struct CanCase
{
    const char *answer;
    bool allowed;
};

const CanCase kCanCases[] = {{"yes", true}, {"no", false}, {"challenge", false}, {"na", false}};

TEST_F(LogindPowerTest, AsksLogindWhetherEachActionIsAllowed)
{
    for (const CanCase &c : kCanCases) {
        SCOPED_TRACE(c.answer);
        logind.canSuspend = QString::fromLatin1(c.answer);
        logind.canPowerOff = QString::fromLatin1(c.answer);
        for (const Action action : {Action::Suspend, Action::PowerOff}) {
            const auto answer = ask(action);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->first, c.allowed);
            EXPECT_EQ(answer->second.isEmpty(), c.allowed) << "a refusal says why";
        }
    }
}

TEST_F(LogindPowerTest, PerformsWithoutEverAskingForAPassword)
{
    EXPECT_EQ(perform(Action::Suspend), QString());
    EXPECT_EQ(perform(Action::PowerOff), QString());
    ASSERT_EQ(logind.requests.size(), 2);
    EXPECT_EQ(logind.requests[0].method, QStringLiteral("Suspend"));
    EXPECT_EQ(logind.requests[1].method, QStringLiteral("PowerOff"));
    EXPECT_FALSE(logind.requests[0].interactive);
    EXPECT_FALSE(logind.requests[1].interactive);
}

TEST_F(LogindPowerTest, ARefusalIsReported)
{
    logind.refuseWith = QStringLiteral("Another operation is in progress");
    const auto error = perform(Action::PowerOff);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("power off"))) << error->toStdString();
    EXPECT_TRUE(error->contains(QStringLiteral("Another operation is in progress")));
}

TEST_F(LogindPowerTest, NoLogindIsReported)
{
    logind.unregisterFrom(m_serviceBus);
    const auto answer = ask(Action::Suspend);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->first);
    EXPECT_TRUE(answer->second.contains(QStringLiteral("logind")));
    const auto error = perform(Action::Suspend);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
}

} // namespace
} // namespace pelumbra::platform
