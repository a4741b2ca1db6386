/*
 * Runs a download manager's queue in a local event loop until nothing is queued, checking or
 * downloading. Each watched transfer's ending is reported once, and the final state becomes an
 * exit status. The loop is driven by signals: itemsChanged leads to a check only when a status or
 * the number of items changed, userMessage is passed on to the view, and an interrupt pauses
 * everything and leaves the loop. After the loop the largest status among the watched transfers
 * wins, and a list that cannot be saved raises it to the disk status.
 */
#include "cli/downloadsession.h"

#include "cli/exitstatus.h"
#include "cli/interruptwatcher.h"
#include "cli/outputstream.h"
#include "cli/progressview.h"
#include "cli/terminalformat.h"
#include "manager/downloadmanager.h"
#include "platform/language.h"

#include <QDir>
#include <QEventLoop>
#include <QSet>
#include <QUrl>

namespace pelumbra::cli {

namespace {

// Paused, Failed and Completed count as stopped; only these three statuses keep the loop going.
bool isWaitingOrRunning(TransferStatus status)
{
    return status == TransferStatus::Queued || status == TransferStatus::Checking
        || status == TransferStatus::Downloading;
}

// An empty list counts as idle.
bool queueIsIdle(const DownloadManager &manager)
{
    for (const DownloadItem &item : manager.items()) {
        if (isWaitingOrRunning(item.status))
            return false;
    }
    return true;
}

// Two passes: the first pauses Queued transfers only, the second those checking or downloading.
void pauseEverything(DownloadManager &manager)
{
    // Waiting ones first, so that no pause of a running one hands its place to another.
    for (const bool running : {false, true}) {
        QList<QUuid> ids;
        for (const DownloadItem &item : manager.items()) {
            const bool isRunning = item.status == TransferStatus::Checking || item.status == TransferStatus::Downloading;
            if (isWaitingOrRunning(item.status) && isRunning == running)
                ids.append(item.id);
        }
        for (const QUuid &id : std::as_const(ids))
            manager.pause(id);
    }
}

} // namespace

int runQueueToEnd(DownloadManager &manager, const QList<QUuid> &watched, ProgressView &view, Reporting reporting)
{
    QEventLoop loop;
    // reportEndings runs on every check and once more after the loop; this set keeps each ending
    // to one announcement.
    QSet<QUuid> reported;
    bool interrupted = false;

    const auto reportEndings = [&] {
        for (const QUuid &id : watched) {
            if (reported.contains(id))
                continue;
            // An id no longer in the manager is skipped and never counted as reported.
            const std::optional<DownloadItem> item = manager.item(id);
            if (!item)
                continue;
            if (item->status == TransferStatus::Completed) {
                const QString path = QDir(item->destinationFolder).filePath(item->fileName);
                // With --print-path the bare path goes to stdout, while progress and other reports
                // go to stderr.
                if (reporting.printPath)
                    view.announce(path, &standardOutput());
                else if (!reporting.quiet)
                    view.announce(translate("DownloadRun", "Completed: %1 (%2)").arg(path, formatBytes(item->receivedBytes)));
                reported.insert(id);
            } else if (item->status == TransferStatus::Failed) {
                // Failures go to stderr even with --quiet.
                view.announce(translate("DownloadRun", "Failed: %1: %2")
                                  .arg(item->fileName, item->errorMessage.value_or(QString())),
                              &standardError());
                reported.insert(id);
            }
        }
    };
    const auto check = [&] {
        reportEndings();
        if (queueIsIdle(manager))
            loop.quit();
    };

    // What the manager tells the user meanwhile: a list that cannot be saved, a download that
    // starts again, a hand-off. The start-up's report on the list was printed already.
    const std::optional<QString> listProblem = manager.listReadProblem();
    QObject::connect(&manager, &DownloadManager::userMessage, &loop, [&](const UserMessage &message) {
        // The list read problem was already printed at start-up, so the same text is not printed
        // twice.
        if (message.kind == UserMessage::Kind::Cleared || message.text == listProblem)
            return;
        if (message.kind == UserMessage::Kind::Error)
            view.announce(message.text, &standardError());
        else if (!reporting.quiet)
            view.announce(message.text);
    });

    InterruptWatcher watcher;
    QObject::connect(&watcher, &InterruptWatcher::interrupted, &loop, [&] {
        interrupted = true;
        // Everything is paused before the loop ends, so the next run of the same command continues
        // from the bytes on disk.
        pauseEverything(manager);
        loop.quit();
    });
    // Statuses change with itemUpdated; progress reports too, so look only at status changes.
    QHash<QUuid, TransferStatus> lastStatus;
    QObject::connect(&manager, &DownloadManager::itemsChanged, &loop, [&] {
        bool changed = false;
        for (const DownloadItem &item : manager.items()) {
            auto known = lastStatus.find(item.id);
            // A new id, or a known id with another status, counts as a change.
            if (known == lastStatus.end() || *known != item.status) {
                lastStatus.insert(item.id, item.status);
                changed = true;
            }
        }
        // The size test also catches removed items; since lastStatus never drops an entry, once an
        // item is removed every itemsChanged leads to a check.
        if (changed || lastStatus.size() != manager.items().size())
            check();
    });

    // The loop quits only from check or an interrupt, so it is entered only while some transfer
    // still waits or runs.
    if (!queueIsIdle(manager)) {
        view.redraw();
        loop.exec();
    }
    view.close();
    // Catches endings that no status signal reported before the loop ended, or before the loop was
    // skipped.
    reportEndings();
    if (interrupted) {
        view.announce(translate("DownloadRun", "Interrupted: the transfers are paused; run the same command again to continue."),
                      &standardError());
        return kInterrupted;
    }
    // Statuses combine with std::max, so the largest code seen wins.
    int status = kDone;
    for (const QUuid &id : watched) {
        const std::optional<DownloadItem> item = manager.item(id);
        if (item && item->status == TransferStatus::Completed)
            continue;
        // A watched transfer that ended neither completed nor failed, or that is gone from the
        // manager, counts as kFailed.
        const int failure = item && item->status == TransferStatus::Failed
            ? statusForFailure(item->errorMessage.value_or(QString()))
            : kFailed;
        status = std::max(status, failure);
    }
    // The files may be fine, but the list that tracks them is not saved: a disk problem.
    if (manager.listWriteFault())
        status = std::max(status, int(kDisk));
    return status;
}

// The first unfinished transfer in list order whose link equals the trimmed text, or parses to an
// equal URL, is returned; completed ones are passed over.
std::optional<QUuid> unfinishedTransferFor(const DownloadManager &manager, const QString &link)
{
    const QString text = link.trimmed();
    const QUrl url(text);
    for (const DownloadItem &item : manager.items()) {
        if (item.status == TransferStatus::Completed)
            continue;
        if (item.sourceURL == text || (url.isValid() && QUrl(item.sourceURL) == url))
            return item.id;
    }
    return std::nullopt;
}

} // namespace pelumbra::cli
