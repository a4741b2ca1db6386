#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <optional>

namespace pelumbra {
class DownloadManager;
namespace platform {
class InstanceLock;
}
namespace owner {
class EngineService;
}
} // namespace pelumbra

namespace pelumbra::ui {

class AppShell;

// True when the application can open a window: a display for the platform Qt will use
// (X11's DISPLAY, Wayland's WAYLAND_DISPLAY), or a platform that needs none (offscreen).
bool hasGraphicalSession(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
// One line for the terminal when there is none.
QString noGraphicalSessionMessage();

// The links given on the command line (`pelumbra URL...`): the arguments that are no options.
QStringList linkArguments(const QStringList &arguments);

// Start-up of the application: this process owns the engine (none: go on), or it hands its
// links to the program that does and is done (the exit status). A running application
// raises its window. While pelumbra-cli owns the engine, a window says so and waits: when
// the command ends, this process takes over (none). Links handed over are taken out of `links`.
std::optional<int> claimOrHandOver(platform::InstanceLock &lock, QStringList &links);

// The owner's side: other programs' links reach the manager, a second start raises a window,
// and the links this process was started with are added.
void serveOtherPrograms(owner::EngineService &service, AppShell &shell, DownloadManager &manager,
                        const QStringList &links);

} // namespace pelumbra::ui
