// pelumbra-cli --relink ID URL: a paused or failed transfer gets a new address (the data on disk
// stays when the new address serves the same file), then it is downloaded to its end.
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/downloadsession.h"
#include "cli/exitstatus.h"
#include "cli/outputstream.h"
#include "cli/progressview.h"
#include "cli/transferids.h"

#include "manager/downloadmanager.h"

#include <QEventLoop>

namespace pelumbra::cli {

// Exactly one id is resolved, so an id that names no transfer or several ends the run as a usage
// error with resolveIds' own message.
int runRelink(const CommandLine &line, DownloadManager &manager)
{
    QString error;
    const std::optional<QList<QUuid>> ids = resolveIds(manager.items(), {*line.transfer.relinkId}, &error);
    if (!ids) {
        standardError().writeLine(error);
        return kUsage;
    }
    const QUuid id = ids->constFirst();

    QEventLoop loop;
    bool changed = false;
    // While the link change runs, the manager's messages are relayed: errors always go to stderr,
    // infos go to stdout unless --quiet, or to stderr when stdout carries the finished paths. The
    // connection is kept in `told` so that only this relay is cut once the change has ended.
    const QMetaObject::Connection told
        = QObject::connect(&manager, &DownloadManager::userMessage, &loop, [&](const UserMessage &message) {
              if (message.kind == UserMessage::Kind::Error)
                  standardError().writeLine(message.text);
              else if (message.kind == UserMessage::Kind::Info && !line.quiet)
                  (line.printPath ? standardError() : standardOutput()).writeLine(message.text);
          });
    // The end of the change ends the wait, and its outcome alone decides whether the transfer is
    // resumed.
    QObject::connect(&manager, &DownloadManager::linkChangeEnded, &loop, [&](const QUuid &, bool done) {
        changed = done;
        loop.quit();
    });
    // A non-empty refusal means no change was started, so no linkChangeEnded can come and the loop
    // must not run.
    if (const QString refusal = manager.changeLink(id, line.arguments.constFirst()); !refusal.isEmpty()) {
        standardError().writeLine(refusal);
        return kUsage;
    }
    loop.exec();
    QObject::disconnect(told);
    if (!changed)
        return kFailed;

    // Only after a successful change is the transfer resumed and followed to its end, as a
    // download run of its own would be.
    manager.resume(id);
    OutputStream &progress = line.printPath ? standardError() : standardOutput();
    ProgressView view(manager, progress, line.quiet ? ProgressView::Mode::Silent : ProgressView::modeFor(progress));
    return runQueueToEnd(manager, {id}, view, {line.quiet, line.printPath});
}

} // namespace pelumbra::cli
