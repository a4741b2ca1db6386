// pelumbra-cli [options] URL... and pelumbra-cli --resume: takes the links in, in the order
// given (adding new ones with this run's choices, resuming unfinished ones from the bytes on
// disk), runs the queue to its end with live progress, and returns the exit status.
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/downloadsession.h"
#include "cli/exitstatus.h"
#include "cli/linkintake.h"
#include "cli/outputstream.h"
#include "cli/progressview.h"
#include "cli/transferoptions.h"

#include "manager/downloadmanager.h"
#include "owner/engineservice.h"
#include "platform/language.h"

#include <QTextStream>

namespace pelumbra::cli {

namespace {

// The settings for this run: they hold for every transfer without choices of its own (one
// resumed by --resume that the desktop application added, say).
void applyOverrides(DownloadManager &manager, const CommandLine &line)
{
    if (line.connections)
        manager.overrideConnectionCount(*line.connections);
    if (line.minSplitMB)
        manager.overrideMinimumSegmentSizeMB(*line.minSplitMB);
    if (line.outputFolder)
        manager.overrideDestinationFolder(*line.outputFolder);
    if (line.retries)
        manager.overrideRetries(*line.retries);
    manager.overrideMaxConcurrentFiles(line.maxFiles.value_or(manager.maxConcurrentFiles()));
}

void appendOnce(QList<QUuid> &ids, const QUuid &id)
{
    if (!ids.contains(id))
        ids.append(id);
}

} // namespace

int runDownloads(const CommandLine &line, const std::shared_ptr<platform::HttpClient> &http)
{
    QString error;
    const std::optional<QStringList> links = linksToDownload(line, &error);
    if (!links) {
        standardError().writeLine(error);
        return kUsage;
    }

    DownloadManager::Services services;
    services.startQueuedTransfers = false;
    services.http = http;
    DownloadManager manager(services);
    if (const std::optional<QString> problem = applyTransferOptions(line.transfer, *http, manager)) {
        standardError().writeLine(*problem);
        return kUsage;
    }
    if (const std::optional<QString> problem = manager.listReadProblem())
        standardError().writeLine(*problem);
    // Other Pelumbra programs started meanwhile hand their links to this run.
    owner::EngineService service(manager);
    if (!service.listen())
        standardError().writeLine(service.error());
    if (line.transfer.relinkId) {
        applyOverrides(manager, line);
        return runRelink(line, manager);
    }
    // Nothing starts before every link is in, so the queue takes them in the order given.
    manager.holdQueue(true);
    applyOverrides(manager, line);

    // Reports of hand-offs go to stdout, unless it carries the paths or --quiet asks for silence.
    QString dropped;
    QTextStream infos(line.printPath ? stderr : stdout);
    if (line.quiet)
        infos.setString(&dropped);
    QTextStream errors(stderr);
    if (!line.quiet) {
        for (const QString &note : line.transfer.siteNotes(*links))
            standardError().writeLine(note);
    }
    QList<QUuid> watched;
    int intakeStatus = kDone;
    int row = 0;
    for (const QString &link : std::as_const(*links)) {
        // The same command run again continues from the bytes on disk instead of adding a copy;
        // options given again replace the transfer's own, the others stay.
        if (const std::optional<QUuid> id = manager.takeLink(link, choicesOf(line), row, line.transfer.siteFor(link))) {
            ++row;
            appendOnce(watched, *id);
        } else {
            const LinkIntake intake = addLinks(manager, {link}, infos, errors);
            intakeStatus = std::max(intakeStatus, intake.status);
            for (const QUuid &id : intake.added)
                appendOnce(watched, id);
        }
    }
    if (line.resumeAll) {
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
    manager.holdQueue(false);

    OutputStream &progress = line.printPath ? standardError() : standardOutput();
    ProgressView view(manager, progress, line.quiet ? ProgressView::Mode::Silent : ProgressView::modeFor(progress));
    const int status = runQueueToEnd(manager, watched, view, {line.quiet, line.printPath});
    if (status == kInterrupted)
        return status;
    return std::max(status, intakeStatus);
}

} // namespace pelumbra::cli
