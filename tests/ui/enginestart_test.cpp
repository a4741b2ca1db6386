/*
 * Covers the start-up helpers. One decides whether an environment offers a display for the Qt
 * platform it selects, and another picks out which command-line arguments are links. The waiting
 * object, while another process holds the instance lock, names that command and its process id. It
 * emits tookOver once the lock is free, or gaveUp when quit is called.
 */
#include "platform/instancelock.h"
#include "support/testenvironment.h"
#include "ui/app/enginestart.h"
#include "ui/app/enginewait.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

TEST(EngineStart, GraphicalSessionIsTheDisplayOfThePlatformInUse)
{
    struct Case
    {
        const char *question;
        QStringList variables;
        bool expected;
    };
    // QT_QPA_PLATFORM is taken first: asking for xcb needs an X display even when a Wayland one
    // exists. The offscreen platform counts as graphical with no display variable at all.
    const Case cases[] = {
        {"nothing at all", {}, false},
        {"an X display", {QStringLiteral("DISPLAY=:0")}, true},
        {"a Wayland display", {QStringLiteral("WAYLAND_DISPLAY=wayland-0")}, true},
        {"xcb asked without an X display", {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("WAYLAND_DISPLAY=w")}, false},
        {"wayland asked with its display", {QStringLiteral("QT_QPA_PLATFORM=wayland-egl"), QStringLiteral("WAYLAND_DISPLAY=w")}, true},
        {"offscreen needs none", {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        QProcessEnvironment environment;
        for (const QString &variable : c.variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        EXPECT_EQ(hasGraphicalSession(environment), c.expected);
    }
}

TEST(EngineStart, LinksAreTheArgumentsThatAreNoOptions)
{
    // An option such as --reverse is dropped, while "c d" is kept even though it is no URL.
    EXPECT_EQ(linkArguments({QStringLiteral("--reverse"), QStringLiteral("https://a/b"), QStringLiteral("c d")}),
              (QStringList{QStringLiteral("https://a/b"), QStringLiteral("c d")}));
}

TEST(EngineWait, NamesTheCommandAndTakesOverOnceItsLockIsFree)
{
    const QString path = QDir(test::temporaryHome()).filePath(QStringLiteral("wait/pelumbra.lock"));
    auto command = std::make_unique<platform::InstanceLock>(path);
    ASSERT_TRUE(command->tryLock());
    platform::InstanceLock ours(path);
    EngineWait wait(ours, QStringLiteral("pelumbra-cli"), 4242);
    EXPECT_TRUE(wait.message().contains(QLatin1String("pelumbra-cli (process 4242)"))) << wait.message().toStdString();
    EXPECT_FALSE(wait.title().isEmpty());
    EXPECT_FALSE(wait.quitText().isEmpty());

    QSignalSpy tookOver(&wait, &EngineWait::tookOver);
    // While the other lock is still held, 200 ms pass without tookOver.
    wait.start(20);
    EXPECT_FALSE(tookOver.wait(200));
    // Destroying the holder frees the lock, after which tookOver must arrive within five seconds.
    command.reset(); // the command ends
    EXPECT_TRUE(tookOver.wait(5000));
}

TEST(EngineWait, GivingUpStopsWaiting)
{
    const QString path = QDir(test::temporaryHome()).filePath(QStringLiteral("wait/given-up.lock"));
    platform::InstanceLock command(path);
    ASSERT_TRUE(command.tryLock());
    platform::InstanceLock ours(path);
    EngineWait wait(ours, QStringLiteral("pelumbra-cli"), 1);
    QSignalSpy gaveUp(&wait, &EngineWait::gaveUp);
    wait.start(20);
    wait.quit();
    // The count is read without waiting, so quit must emit gaveUp before it returns.
    EXPECT_EQ(gaveUp.count(), 1);
}

} // namespace
} // namespace pelumbra::ui
