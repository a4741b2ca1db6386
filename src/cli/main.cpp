#include "cli/commands.h"
#include "cli/remotecommands.h"
#include "ipc/engineclaim.h"
#include "platform/instancelock.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelumbra-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELUMBRA_VERSION));

    QStringList arguments = app.arguments().mid(1);
    const QString first = arguments.value(0);
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        QTextStream(stdout) << pelumbra::cli::helpText();
        return 0;
    }
    if (first == QLatin1String("--version")) {
        QTextStream(stdout) << "pelumbra-cli " << PELUMBRA_VERSION << '\n';
        return 0;
    }
    if (first == QLatin1String("convert"))
        return pelumbra::cli::runConvert(arguments.mid(1));

    // The other commands use the list and the preferences: one process per data folder.
    // While another Pelumbra program holds it, this one becomes that program's client.
    pelumbra::platform::InstanceLock lock;
    pelumbra::ipc::EngineClaim claim = pelumbra::ipc::claimEngine(lock);
    if (claim.role == pelumbra::ipc::EngineClaim::Role::Client)
        return pelumbra::cli::runAsClient(claim, arguments);
    if (claim.role != pelumbra::ipc::EngineClaim::Role::Owner) {
        QTextStream(stderr) << claim.error << '\n';
        return 3;
    }
    if (first == QLatin1String("--list"))
        return pelumbra::cli::runList(arguments.mid(1));
    return pelumbra::cli::runDownloads(arguments);
}
