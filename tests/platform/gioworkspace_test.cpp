/*
 * Tests GioWorkspace, which finds the default application for a link, opens links, names file
 * content types and reveals a file through a file-manager D-Bus service, and tests launchDetached.
 * Everything runs under a temporary home: a test handler is registered for a private scheme, a
 * fake file manager serves a private bus, and argument-recorder scripts capture what a launched
 * program receives. Links full of shell characters check that they arrive unchanged as one
 * argument and that no shell runs their parts.
 */
#include "platform/gioworkspace.h"
#include "platform/programlauncher.h"
#include "support/argumentrecorder.h"
#include "support/fakefilemanager.h"
#include "support/printers.h"
#include "support/privatebus.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace pelumbra::platform {
namespace {

// A copy of the system environment without the desktop variables, passed to registerFor.
QProcessEnvironment testEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // xdg-mime picks a desktop's own tool when it detects one; the generic rules are wanted.
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

TEST(GioWorkspace, UnknownSchemeHasNoApplicationAndOpensNothing)
{
    // A QDBusConnection with an empty name; these cases need no bus.
    GioWorkspace workspace{QDBusConnection(QString())};
    // An unregistered scheme, text with no scheme and an empty string must all give no
    // application, and open must return false for each.
    const QString kLinks[] = {
        QStringLiteral("x-pelumbra-unregistered:abc"),
        QStringLiteral("no scheme at all"),
        QString(),
    };
    for (const QString &link : kLinks) {
        SCOPED_TRACE(link.toStdString());
        EXPECT_FALSE(workspace.defaultApplicationFor(link));
        EXPECT_FALSE(workspace.open(link));
    }
}

TEST(GioWorkspace, ContentTypesOfLocalFiles)
{
    // Upper case, mixed case and a blank in the name keep the torrent type; "/" reads as a
    // directory.
    const struct
    {
        const char *path;
        const char *type;
    } kCases[] = {
        {"/tmp/a.torrent", "application/x-bittorrent"},
        {"/tmp/B.TORRENT", "application/x-bittorrent"},
        {"/tmp/with blank.Torrent", "application/x-bittorrent"},
        {"/", "inode/directory"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GioWorkspace::contentTypeForFile(QString::fromLatin1(c.path)), QString::fromLatin1(c.type));
    }
}

TEST(GioWorkspace, RegisteredHandlerIsFoundAndReceivesTheLinkAsOneArgument)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The data location must lie under the temporary home, so the handler's desktop file is
    // registered there and not in the real user's data.
    ASSERT_TRUE(dataHome.startsWith(test::temporaryHome()));
    const test::TestHandler handler(dataHome);
    ASSERT_TRUE(handler.registerFor(QStringLiteral("x-scheme-handler/x-pelumbra-test"), testEnvironment()));

    GioWorkspace workspace{QDBusConnection(QString())};
    // The quote, semicolon, $( ), pipe and ampersand would all act in a shell; the check below
    // shows nothing ran.
    const QString link = QStringLiteral("x-pelumbra-test:?a=1&b='q';$(touch%20pwned)|x");
    // GIO notices a changed MIME-apps list through a file monitor: allow it a moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.defaultApplicationFor(link).has_value(); }, 10000));
    EXPECT_EQ(workspace.defaultApplicationFor(link), QString::fromLatin1(test::TestHandler::kDesktopId));

    ASSERT_TRUE(workspace.open(link));
    // The handler received the whole link as exactly one argument.
    EXPECT_EQ(handler.recorder().waitForArguments(), QStringList{link});
    // No "pwned" file in the working directory shows the $(touch ...) part was never run.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

TEST(GioWorkspace, RevealAsksTheFileManagerToShowTheFile)
{
    const test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        QDBusConnection serviceBus = bus.connect(QStringLiteral("file-manager"));
        test::FakeFileManager fileManager;
        ASSERT_TRUE(fileManager.registerOn(serviceBus));
        GioWorkspace workspace{bus.connect(QStringLiteral("workspace"))};

        // With a blank and a '#' in the name, the expected URI is fully encoded, so '#' becomes
        // %23 and is not read as a fragment.
        const QString path = test::temporaryHome() + QStringLiteral("/Downloads/a b#1.zip");
        workspace.reveal(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 10000));
        EXPECT_EQ(fileManager.shown.first(), QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
    QDBusConnection::disconnectFromBus(QStringLiteral("workspace"));
}

struct LaunchOutcome
{
    // Atomic, so the flag can be set and polled without a data race even if the callback runs on
    // another thread.
    std::atomic<bool> done = false;
    std::optional<QString> error;
};

// outcome is captured by reference and must outlive the wait; on a 10 s timeout the ASSERT ends
// only this helper and the caller's checks see the outcome as left.
void launchAndWait(const QString &program, const QStringList &arguments, LaunchOutcome &outcome)
{
    launchDetached(program, arguments, [&outcome](std::optional<QString> error) {
        outcome.error = std::move(error);
        outcome.done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.done.load(); }, 10000));
}

TEST(ProgramLauncher, ArgumentsArriveAsOneVectorWithoutAShell)
{
    const test::ArgumentRecorder recorder(test::temporaryHome() + QStringLiteral("/launcher/recorder.sh"));
    // An ed2k link with pipes, blanks, $(id) and & must arrive as one unchanged vector element.
    const QStringList arguments{QStringLiteral("ed2k://|file|a b.iso|1|0123456789ABCDEF0123456789ABCDEF|/;$(id)&x")};
    LaunchOutcome outcome;
    launchAndWait(recorder.scriptPath(), arguments, outcome);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(recorder.waitForArguments(), arguments);
}

TEST(ProgramLauncher, FailuresAreReported)
{
    const test::ArgumentRecorder recorder(test::temporaryHome() + QStringLiteral("/launcher/refused.sh"));
    const test::ArgumentRecorder notExecutable(test::temporaryHome() + QStringLiteral("/launcher/plain.sh"), false);
    struct Case
    {
        const char *question;
        QString program;
        QStringList arguments;
    };
    const Case kCases[] = {
        {"a link that reads as an option", recorder.scriptPath(), {QStringLiteral("--help")}},
        {"a missing program", test::temporaryHome() + QStringLiteral("/launcher/missing"), {QStringLiteral("ed2k://x")}},
        {"a program that cannot be executed", notExecutable.scriptPath(), {QStringLiteral("ed2k://x")}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        LaunchOutcome outcome;
        launchAndWait(c.program, c.arguments, outcome);
        EXPECT_TRUE(outcome.error);
    }
    EXPECT_FALSE(recorder.wasRun());
}

} // namespace
} // namespace pelumbra::platform
