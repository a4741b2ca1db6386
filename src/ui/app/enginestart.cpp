/*
 * Decides at start-up whether this process owns the download engine, through claimEngine on the
 * instance lock. When another process owns it, the command-line links go to that process as one
 * "add" request. When the owner is pelumbra-cli, a separate QML window waits for the lock, and
 * this process goes on as owner once it gets it. As owner, it listens for other programs and adds
 * its own links. The checks main runs first are here too: a display for the chosen Qt platform,
 * and the link arguments.
 */
#include "ui/app/enginestart.h"

#include "ipc/engineclaim.h"
#include "manager/downloadmanager.h"
#include "owner/engineservice.h"
#include "platform/instancelock.h"
#include "platform/language.h"
#include "ui/app/appshell.h"
#include "ui/app/enginewait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTextStream>

namespace pelumbra::ui {

namespace {

// Ten seconds for the owner to answer the hand-over.
constexpr int kAnswerTimeoutMs = 10000;

// Hands the links over; the owner's refusals go to stderr. False when the owner does not answer.
bool handOver(ipc::EngineClient &client, const QStringList &links, bool raise)
{
    // Each link becomes an object with one "url" field, inside the "add" message's "links" array.
    QJsonArray array;
    for (const QString &link : links)
        array.append(QJsonObject{{QStringLiteral("url"), link}});
    QJsonObject request = ipc::message(QStringLiteral("add"));
    request.insert(QStringLiteral("links"), array);
    request.insert(QStringLiteral("raise"), raise);
    QTextStream err(stderr);
    std::optional<QJsonObject> answer;
    // No answer is awaited when sending fails; either way, a missing answer prints the client's
    // error.
    if (client.send(request))
        answer = client.waitForMessage(kAnswerTimeoutMs);
    if (!answer) {
        err << "pelumbra: " << client.error() << '\n';
        return false;
    }
    // An error for the whole request and errors for single links in "results" are only printed.
    // The owner did answer, so the hand-over counts as done.
    if (answer->value(QStringLiteral("type")).toString() == QLatin1String("error"))
        err << "pelumbra: " << answer->value(QStringLiteral("error")).toString() << '\n';
    for (const QJsonValue &result : answer->value(QStringLiteral("results")).toArray()) {
        if (result.toObject().contains(QStringLiteral("error")))
            err << "pelumbra: " << result.toObject().value(QStringLiteral("error")).toString() << '\n';
    }
    return true;
}

// Shows the waiting window until the lock is ours (true) or the user gives up (false).
bool waitForTheCommand(platform::InstanceLock &lock, const QJsonObject &owner)
{
    QQmlEngine engine; // the window's own: the application's engine is made once the engine is ours
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    EngineWait wait(lock, owner.value(QStringLiteral("program")).toString(), owner.value(QStringLiteral("pid")).toInteger());
    QQmlComponent component(&engine, AppShell::moduleFile(QStringLiteral("EngineWaitWindow.qml")));
    // Declared after the engine, so the window is deleted before the engine it was made in.
    std::unique_ptr<QObject> window(component.createWithInitialProperties({{QStringLiteral("wait"), QVariant::fromValue(&wait)}}));
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    if (!quick) {
        QTextStream(stderr) << "pelumbra: " << component.errorString() << '\n';
        return false;
    }
    // A local event loop runs until the lock is taken or the user gives up; tookOver is the only
    // way to a true result.
    QEventLoop loop;
    bool tookOver = false;
    QObject::connect(&wait, &EngineWait::tookOver, &loop, [&] {
        tookOver = true;
        loop.quit();
    });
    QObject::connect(&wait, &EngineWait::gaveUp, &loop, &QEventLoop::quit);
    quick->show();
    // The timer starts after the window is shown, so the first try of the lock comes one interval
    // later.
    wait.start();
    loop.exec();
    return tookOver;
}

} // namespace

bool hasGraphicalSession(const QProcessEnvironment &environment)
{
    // Only the platform name before any ':' options counts; "xcb:foo" gives "xcb".
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM")).section(QLatin1Char(':'), 0, 0);
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // With no platform forced, either display is enough for Qt to pick one.
    if (platform.isEmpty())
        return x11 || wayland;
    if (platform == QLatin1String("xcb"))
        return x11;
    // startsWith also accepts names such as "wayland-egl".
    if (platform.startsWith(QLatin1String("wayland")))
        return wayland;
    return true; // offscreen, vnc, eglfs...: no display server needed
}

QString noGraphicalSessionMessage()
{
    return translate("EngineStart", "pelumbra needs a graphical session and none was found; in a terminal, use pelumbra-cli.");
}

QStringList linkArguments(const QStringList &arguments)
{
    QStringList links;
    for (const QString &argument : arguments) {
        // Any argument beginning with '-' is taken as an option; every other argument is a link.
        if (!argument.startsWith(QLatin1Char('-')))
            links.append(argument);
    }
    return links;
}

std::optional<int> claimOrHandOver(platform::InstanceLock &lock, QStringList &links)
{
    ipc::EngineClaim claim = ipc::claimEngine(lock);
    if (claim.role == ipc::EngineClaim::Role::Owner)
        return std::nullopt;
    if (claim.role == ipc::EngineClaim::Role::Unavailable) {
        QTextStream(stderr) << "pelumbra: " << claim.error << '\n';
        return 1;
    }
    // Raise is requested only when the owner is not pelumbra-cli.
    const bool commandOwns = claim.owner.value(QStringLiteral("program")).toString() == QLatin1String("pelumbra-cli");
    if (!handOver(*claim.client, links, !commandOwns))
        return 1;
    // The delivered links are cleared so they are not added again if this process becomes the
    // owner after the wait. The connection closes before that wait.
    links.clear();
    claim.client.reset();
    if (!commandOwns)
        return 0;
    // After taking over, this process holds the lock and starts as owner with no links left;
    // giving up exits with 0.
    if (waitForTheCommand(lock, claim.owner))
        return std::nullopt;
    return 0;
}

void serveOtherPrograms(owner::EngineService &service, AppShell &shell, DownloadManager &manager, const QStringList &links)
{
    // Without the socket the application still works; other programs then wait for the lock.
    if (!service.listen())
        QTextStream(stderr) << "pelumbra: " << service.error() << '\n';
    // A second start's raise request brings a main window forward, or makes a new one.
    QObject::connect(&service, &owner::EngineService::raiseRequested, &shell, &AppShell::raiseMainWindow);
    // The start-up links are added whether or not listening succeeded.
    for (const QString &link : links)
        manager.add(link);
}

} // namespace pelumbra::ui
