#include "manager/hostceilings.h"
#include "support/managertestbed.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace pelumbra::test {
namespace {

class HostCeilingsTest : public ManagerTestBed
{
protected:
    qint64 wallMs = 1'800'000'000'000;
    std::function<qint64()> clock = [this] { return wallMs; };
};

TEST_F(HostCeilingsTest, HoldForADayThenGrowBackOneStepADay)
{
    const QUrl server(QStringLiteral("https://user:secret@Mirror.example:8443/a.iso"));
    HostCeilings ceilings(clock);
    EXPECT_FALSE(ceilings.ceiling(server));
    ceilings.learn(server, 6);
    EXPECT_EQ(ceilings.ceiling(server), 6);
    ceilings.learn(server, 10);
    EXPECT_EQ(ceilings.ceiling(server), 6) << "a busy answer never raises the ceiling";
    ceilings.learn(server, 4);
    EXPECT_EQ(ceilings.ceiling(server), 4);

    // The same server however the link names it; another port or scheme is another server.
    EXPECT_EQ(ceilings.ceiling(QUrl(QStringLiteral("https://mirror.example:8443/b.iso"))), 4);
    EXPECT_FALSE(ceilings.ceiling(QUrl(QStringLiteral("https://mirror.example/a.iso"))));
    EXPECT_FALSE(ceilings.ceiling(QUrl(QStringLiteral("http://mirror.example:8443/a.iso"))));

    // Another program, or the next start, knows it too; no login is kept with it.
    EXPECT_EQ(HostCeilings(clock).ceiling(server), 4);
    EXPECT_FALSE(platform::Preferences::text(preferencekeys::hostConnectionCeilings)->contains(QStringLiteral("secret")));

    const struct
    {
        qint64 days;
        std::optional<int> expected;
    } later[] = {{0, 4}, {1, 8}, {2, 16}, {3, 32}, {4, std::nullopt}};
    const qint64 learned = wallMs;
    for (const auto &step : later) {
        wallMs = learned + step.days * HostCeilings::kHoldMs + 1000;
        EXPECT_EQ(ceilings.ceiling(server), step.expected) << step.days << " days later";
    }
}

TEST_F(HostCeilingsTest, ProgramsThatLearnAboutDifferentServersKeepBoth)
{
    const QUrl first(QStringLiteral("http://one.example/a"));
    const QUrl second(QStringLiteral("http://two.example/b"));
    HostCeilings window(clock);
    HostCeilings terminal(clock);
    window.learn(first, 2);
    terminal.learn(second, 3);
    const HostCeilings next(clock);
    EXPECT_EQ(next.ceiling(first), 2);
    EXPECT_EQ(next.ceiling(second), 3);
}

} // namespace
} // namespace pelumbra::test
