// pelumbra-cli [options] URL... and pelumbra-cli --resume: takes the links in (adding new ones
// through the manager's add, resuming unfinished ones from the bytes on disk), runs the queue
// to its end with live progress, and returns the exit status.
#include "cli/commands.h"
#include "cli/downloadoptions.h"
#include "cli/downloadsession.h"
#include "cli/linkintake.h"
#include "cli/progressview.h"

#include "manager/downloadmanager.h"
#include "owner/engineservice.h"

#include <QTextStream>

#include <unistd.h>

namespace pelumbra::cli {

namespace {


void applyOptions(DownloadManager &manager, const DownloadOptions &options)
{
    if (options.connections)
        manager.overrideConnectionCount(*options.connections);
    if (options.minSplitMB)
        manager.overrideMinimumSegmentSizeMB(*options.minSplitMB);
    if (options.outputFolder)
        manager.overrideDestinationFolder(*options.outputFolder);
    // This also pumps the queue the start-up held back until the options were in force.
    manager.overrideMaxConcurrentFiles(options.maxFiles.value_or(manager.maxConcurrentFiles()));
}

void appendOnce(QList<QUuid> &ids, const QUuid &id)
{
    if (!ids.contains(id))
        ids.append(id);
}

} // namespace

int runDownloads(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    int finished = 0;
    const std::optional<DownloadOptions> options = downloadOptionsToRun(arguments, &finished);
    if (!options)
        return finished;

    DownloadManager::Services services;
    services.startQueuedTransfers = false;
    DownloadManager manager(services);
    // Other Pelumbra programs started meanwhile hand their links to this run.
    owner::EngineService service(manager);
    if (!service.listen())
        err << service.error() << Qt::endl;
    applyOptions(manager, *options);

    QList<QUuid> watched;
    QStringList newLinks;
    // The same command run again continues from the bytes on disk instead of adding a copy.
    for (const QString &link : options->links) {
        if (const std::optional<QUuid> id = unfinishedTransferFor(manager, link)) {
            manager.resume(*id); // nothing to do for one that is queued already
            appendOnce(watched, *id);
        } else {
            newLinks.append(link);
        }
    }
    if (options->resumeAll) {
        QList<QUuid> stopped;
        for (const DownloadItem &item : manager.items()) {
            if (item.status == TransferStatus::Paused || item.status == TransferStatus::Failed)
                stopped.append(item.id);
        }
        for (const QUuid &id : std::as_const(stopped)) {
            manager.resume(id);
            appendOnce(watched, id);
        }
    }
    const LinkIntake intake = addLinks(manager, newLinks, out, err);
    out.flush();
    for (const QUuid &id : intake.added)
        appendOnce(watched, id);

    ProgressView view(manager, ::isatty(STDOUT_FILENO) == 1);
    const int status = runQueueToEnd(manager, watched, view);
    if (status == kInterruptedStatus)
        return status;
    return std::max(status, intake.status);
}

} // namespace pelumbra::cli
