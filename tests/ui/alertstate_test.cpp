/*
 * Checks the single alert each manager keeps for its most recent user message. A new message of
 * either kind replaces the old one, clearing empties both texts, and changed fires only when the
 * shown text really changes.
 */
#include "support/manageraccess.h"
#include "support/managerwithfakes.h"
#include "ui/downloads/alertstate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

using test::ManagerAccess;
using AlertStateTest = test::ManagerWithFakes;

TEST_F(AlertStateTest, ShowsTheLatestMessageUntilDismissed)
{
    AlertState *alert = AlertState::of(manager.get());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(AlertState::of(manager.get()), alert) << "one alert per manager, shared by its windows";
    QSignalSpy changed(alert, &AlertState::changed);

    ManagerAccess::report(*manager, UserMessage::error(QStringLiteral("bad link")));
    EXPECT_EQ(alert->lastError(), QStringLiteral("bad link"));
    EXPECT_TRUE(alert->lastInfo().isEmpty());
    ManagerAccess::report(*manager, UserMessage::info(QStringLiteral("handed off")));
    EXPECT_TRUE(alert->lastError().isEmpty());
    EXPECT_EQ(alert->lastInfo(), QStringLiteral("handed off"));

    alert->clear();
    EXPECT_TRUE(alert->lastError().isEmpty());
    EXPECT_TRUE(alert->lastInfo().isEmpty());
    // Three changes so far: the error, the info that replaced it, and the clear.
    EXPECT_EQ(changed.count(), 3);
    alert->clear();
    ManagerAccess::report(*manager, UserMessage::cleared());
    // Both the second clear and the cleared message hit an alert that is already empty, so neither
    // counts.
    EXPECT_EQ(changed.count(), 3) << "clearing an empty alert changes nothing";

    // reportError sets the error text directly on the alert, without going through the manager.
    alert->reportError(QStringLiteral("nothing to paste"));
    EXPECT_EQ(alert->lastError(), QStringLiteral("nothing to paste"));
}

} // namespace
} // namespace pelumbra::ui
