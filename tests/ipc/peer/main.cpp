// A Pelumbra program reduced to its claim on the engine, for the tests of two processes:
// prints "owner <pid>" and serves until killed, or "client <owner's pid>" and exits. With
// "--ask" it only asks who owns the engine: "nobody" when it could take the lock itself.
#include "ipc/engineclaim.h"
#include "manager/downloadmanager.h"
#include "owner/engineservice.h"
#include "platform/instancelock.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ipc-peer"));
    QTextStream out(stdout);
    pelumbra::platform::InstanceLock lock;
    const pelumbra::ipc::EngineClaim claim = pelumbra::ipc::claimEngine(lock);
    if (claim.role == pelumbra::ipc::EngineClaim::Role::Client) {
        out << "client " << claim.owner.value(QStringLiteral("pid")).toInteger() << Qt::endl;
        return 0;
    }
    if (claim.role == pelumbra::ipc::EngineClaim::Role::Owner && app.arguments().contains(QStringLiteral("--ask"))) {
        out << "nobody" << Qt::endl;
        return 0;
    }
    if (claim.role != pelumbra::ipc::EngineClaim::Role::Owner) {
        out << "unavailable " << claim.error << Qt::endl;
        return 1;
    }
    pelumbra::DownloadManager::Services services;
    services.startQueuedTransfers = false;
    pelumbra::DownloadManager manager(services);
    pelumbra::owner::EngineService service(manager);
    if (!service.listen()) {
        out << "unavailable " << service.error() << Qt::endl;
        return 1;
    }
    out << "owner " << QCoreApplication::applicationPid() << Qt::endl;
    return app.exec();
}
