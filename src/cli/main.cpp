#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/exitstatus.h"
#include "cli/outputstream.h"
#include "cli/remotecommands.h"
#include "ipc/engineclaim.h"
#include "platform/httpclient.h"
#include "platform/instancelock.h"

#include <QCoreApplication>

#include <csignal>

namespace {
extern "C" void ignorePipeSignal(int) {}
} // namespace

int main(int argc, char *argv[])
{
    using namespace pelumbra::cli;
    // A reader that goes away (`pelumbra-cli URL | head -1`) must not end a download: writes
    // to it fail instead, and the output streams then drop what follows. A handler rather
    // than SIG_IGN: a handler is reset when a program is started (a P2P client), an ignored
    // signal would stay ignored in it.
    struct sigaction action
    {};
    action.sa_handler = ignorePipeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelumbra-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELUMBRA_VERSION));

    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("convert"))
        return runConvert(arguments.mid(1));

    QString error;
    const std::optional<CommandLine> line = parseCommandLine(arguments, &error);
    if (!line) {
        standardError().writeLine(error);
        return kUsage;
    }
    switch (line->command) {
    case Command::Help:
        standardOutput().write(helpText());
        return kDone;
    case Command::Version:
        standardOutput().writeLine(QStringLiteral("pelumbra-cli " PELUMBRA_VERSION));
        return kDone;
    default:
        break;
    }

    // The other commands use the list and the preferences: one process per data folder owns
    // them. While another Pelumbra program does, this one becomes that program's client.
    pelumbra::platform::InstanceLock lock;
    pelumbra::ipc::EngineClaim claim = pelumbra::ipc::claimEngine(lock);
    if (claim.role == pelumbra::ipc::EngineClaim::Role::Client)
        return runAsClient(claim, *line);
    if (claim.role != pelumbra::ipc::EngineClaim::Role::Owner) {
        standardError().writeLine(claim.error);
        return kInUse;
    }
    switch (line->command) {
    case Command::List:
        return runList(*line);
    case Command::Remove:
    case Command::Clear:
        return runRemove(*line);
    default: {
        // Made after the application object, so the network thread ends before it goes.
        const auto http = std::make_shared<pelumbra::platform::HttpClient>();
        return runDownloads(*line, http);
    }
    }
}
