/*
 * Tests WhenDownloadsFinish, which watches the count of unfinished transfers and, once work that
 * was under way falls to zero, counts down and then does nothing, quits through quitRequested, or
 * asks a PowerControl to suspend or power off. RecordingPower keeps each requested action and
 * answers at once. The fixture's countdown ticks each millisecond, so the 30-second countdown ends
 * quickly. The last test drives LogindPower over a private D-Bus against a fake logind service.
 */
#include "manager/whendownloadsfinish.h"
#include "platform/logindpower.h"
#include "support/fakelogind.h"
#include "support/printers.h"
#include "support/privatebus.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pelumbra;
using namespace std::chrono_literals;
using Choice = WhenDownloadsFinish::Choice;
using Action = platform::PowerControl::Action;

namespace {

// Records what it was asked to do; answers at once with `error`.
class RecordingPower : public platform::PowerControl
{
public:
    // Every query is allowed, so only perform decides the outcome.
    void query(Action, std::function<void(bool, const QString &)> answer) override { answer(true, QString()); }
    void perform(Action action, std::function<void(const QString &)> answer) override
    {
        performed.append(action);
        // Answers synchronously with the stored error; an empty error is treated as success.
        answer(error);
    }

    QList<Action> performed;
    QString error;
};

class WhenDownloadsFinishTest : public ::testing::Test
{
protected:
    // Shared, so the fixture can read performed while the finisher still holds the object.
    std::shared_ptr<RecordingPower> power = std::make_shared<RecordingPower>();
    // A countdown second lasts a millisecond here.
    WhenDownloadsFinish finish{power, nullptr, 1ms};

    // A countdown that runs for minutes, started by work that finished under `choice`.
    std::unique_ptr<WhenDownloadsFinish> slowCountdown(Choice choice)
    {
        // Ten seconds per tick keeps this countdown running for the whole test, so cancelling and
        // new work can be seen mid-countdown.
        auto slow = std::make_unique<WhenDownloadsFinish>(power, nullptr, 10s);
        slow->setChoice(choice);
        // Going from 1 to 0 is the shortest under-way-then-finished sequence that starts a
        // countdown.
        slow->observeUnfinished(1);
        slow->observeUnfinished(0);
        return slow;
    }

    void runAndFinish()
    {
        // Only the final drop to 0 starts the countdown; the steps before it merely mark work as
        // under way.
        finish.observeUnfinished(2);
        finish.observeUnfinished(1);
        finish.observeUnfinished(0);
    }
};

TEST_F(WhenDownloadsFinishTest, NothingHappensUntilWorkThatWasUnderWayFinishes)
{
    finish.setChoice(Choice::Suspend);
    finish.observeUnfinished(0); // idle from the start: nothing had been under way
    EXPECT_FALSE(finish.isCountingDown());
    finish.observeUnfinished(1);
    EXPECT_FALSE(finish.isCountingDown());
    finish.observeUnfinished(0);
    // Only this second 0, after 1, counts as finishing.
    EXPECT_TRUE(finish.isCountingDown());
}

struct Case
{
    const char *question;
    Choice choice;
    QList<Action> performed;
    bool quits;
};

// Quit is the only row expected to emit quitRequested, and Suspend and PowerOff each expect one
// matching power action.
const Case kCases[] = {
    {"do nothing", Choice::Nothing, {}, false},
    {"quit", Choice::Quit, {}, true},
    {"suspend", Choice::Suspend, {Action::Suspend}, false},
    {"power off", Choice::PowerOff, {Action::PowerOff}, false},
};

TEST_F(WhenDownloadsFinishTest, CarriesOutTheChoiceOnce)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        power->performed.clear();
        QSignalSpy quit(&finish, &WhenDownloadsFinish::quitRequested);
        finish.setChoice(c.choice);
        runAndFinish();
        // The countdown checks run only when this choice started one.
        if (finish.isCountingDown()) {
            // The countdown starts at kCountdownSeconds, and the notice spells out 30 seconds.
            EXPECT_EQ(finish.secondsLeft(), WhenDownloadsFinish::kCountdownSeconds);
            EXPECT_TRUE(finish.notice().contains(QStringLiteral("30 seconds"))) << finish.notice().toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !finish.isCountingDown(); }, 5000));
            // Once carried out, the choice resets to Nothing, so the next finish does nothing
            // unless a choice is made again.
            EXPECT_EQ(finish.choice(), Choice::Nothing) << "used once";
        }
        EXPECT_EQ(power->performed, c.performed);
        EXPECT_EQ(quit.size(), c.quits ? 1 : 0);
        EXPECT_TRUE(finish.lastError().isEmpty());
        // Reset between rows, so each row starts from Nothing.
        finish.setChoice(Choice::Nothing);
    }
}

TEST_F(WhenDownloadsFinishTest, TheCountdownCanBeCancelled)
{
    const auto countdown = slowCountdown(Choice::PowerOff);
    WhenDownloadsFinish &slow = *countdown;
    ASSERT_TRUE(slow.isCountingDown());
    slow.cancelCountdown();
    EXPECT_FALSE(slow.isCountingDown());
    EXPECT_TRUE(slow.notice().isEmpty());
    // Cancelling also clears the choice, not only the countdown.
    EXPECT_EQ(slow.choice(), Choice::Nothing);
    EXPECT_TRUE(power->performed.isEmpty());
}

TEST_F(WhenDownloadsFinishTest, NewWorkStopsTheCountdownAndKeepsTheChoice)
{
    const auto countdown = slowCountdown(Choice::Suspend);
    WhenDownloadsFinish &slow = *countdown;
    ASSERT_TRUE(slow.isCountingDown());
    // A rise above 0 stops the countdown but, unlike cancelCountdown, keeps the choice for the
    // next finish.
    slow.observeUnfinished(1);
    EXPECT_FALSE(slow.isCountingDown());
    EXPECT_EQ(slow.choice(), Choice::Suspend);
    EXPECT_TRUE(power->performed.isEmpty());
}

TEST_F(WhenDownloadsFinishTest, ARefusedActionIsReported)
{
    power->error = QStringLiteral("The system refused to suspend this computer: busy");
    finish.setChoice(Choice::Suspend);
    runAndFinish();
    // The error arrives through the perform answer after the countdown, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finish.lastError().isEmpty(); }, 5000));
    EXPECT_EQ(finish.lastError(), power->error);
}

TEST_F(WhenDownloadsFinishTest, MenuLabelsFollowTheChoices)
{
    // One label per Choice, with PowerOff as the last enumerator.
    EXPECT_EQ(WhenDownloadsFinish::choiceLabels().size(), int(Choice::PowerOff) + 1);
    finish.setChoiceIndex(int(Choice::Quit));
    EXPECT_EQ(finish.choice(), Choice::Quit);
    // An index outside the menu changes nothing.
    finish.setChoiceIndex(17);
    EXPECT_EQ(finish.choice(), Choice::Quit) << "an index outside the menu changes nothing";
}

// The whole path: the countdown ends in a non-interactive PowerOff call to (a fake) logind.
TEST(WhenDownloadsFinishWithLogind, PowersOffThroughLogind)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    // The service and the client use separate named connections to the same private bus.
    QDBusConnection serviceBus = bus.connect(QStringLiteral("finish-logind"));
    test::FakeLogind logind;
    ASSERT_TRUE(logind.registerOn(serviceBus));
    {
        auto power = std::make_shared<platform::LogindPower>(bus.connect(QStringLiteral("finish-client")));
        WhenDownloadsFinish finish(power, nullptr, 1ms);
        QSignalSpy started(&finish, &WhenDownloadsFinish::powerActionStarted);
        finish.setChoice(Choice::PowerOff);
        finish.observeUnfinished(1);
        finish.observeUnfinished(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.size() == 1; }, 10000)) << finish.lastError().toStdString();
    }
    ASSERT_EQ(logind.requests.size(), 1);
    EXPECT_EQ(logind.requests[0].method, QStringLiteral("PowerOff"));
    // The call must not ask for interactive authorization.
    EXPECT_FALSE(logind.requests[0].interactive);
    // The service is unregistered and both named connections closed, so later tests can reuse the
    // names.
    logind.unregisterFrom(serviceBus);
    QDBusConnection::disconnectFromBus(QStringLiteral("finish-logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("finish-client"));
}

} // namespace
