#include "cli/downloadsession.h"

#include "cli/interruptwatcher.h"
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

bool isWaitingOrRunning(TransferStatus status)
{
    return status == TransferStatus::Queued || status == TransferStatus::Checking
        || status == TransferStatus::Downloading;
}

bool queueIsIdle(const DownloadManager &manager)
{
    for (const DownloadItem &item : manager.items()) {
        if (isWaitingOrRunning(item.status))
            return false;
    }
    return true;
}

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

bool announceEnding(ProgressView &view, const DownloadItem &item)
{
    if (item.status == TransferStatus::Completed) {
        view.announce(translate("DownloadRun", "Completed: %1 (%2)")
                          .arg(QDir(item.destinationFolder).filePath(item.fileName), formatBytes(item.receivedBytes)));
        return true;
    }
    if (item.status == TransferStatus::Failed) {
        view.announce(translate("DownloadRun", "Failed: %1: %2").arg(item.fileName, item.errorMessage.value_or(QString())),
                      true);
        return true;
    }
    return false;
}

int runQueueToEnd(DownloadManager &manager, const QList<QUuid> &watched, ProgressView &view)
{
    QEventLoop loop;
    QSet<QUuid> reported;
    bool interrupted = false;

    const auto reportEndings = [&] {
        for (const QUuid &id : watched) {
            if (reported.contains(id))
                continue;
            const std::optional<DownloadItem> item = manager.item(id);
            if (item && announceEnding(view, *item))
                reported.insert(id);
        }
    };
    const auto check = [&] {
        reportEndings();
        if (queueIsIdle(manager))
            loop.quit();
    };

    InterruptWatcher watcher;
    QObject::connect(&watcher, &InterruptWatcher::interrupted, &loop, [&] {
        interrupted = true;
        pauseEverything(manager);
        loop.quit();
    });
    // Statuses change with itemUpdated; progress reports too, so look only at status changes.
    QHash<QUuid, TransferStatus> lastStatus;
    QObject::connect(&manager, &DownloadManager::itemsChanged, &loop, [&] {
        bool changed = false;
        for (const DownloadItem &item : manager.items()) {
            auto known = lastStatus.find(item.id);
            if (known == lastStatus.end() || *known != item.status) {
                lastStatus.insert(item.id, item.status);
                changed = true;
            }
        }
        if (changed || lastStatus.size() != manager.items().size())
            check();
    });

    if (!queueIsIdle(manager)) {
        view.redraw();
        loop.exec();
    }
    view.close();
    reportEndings();
    if (interrupted) {
        view.announce(translate("DownloadRun", "Interrupted: the transfers are paused; run the same command again to continue."),
                      true);
        return kInterruptedStatus;
    }
    for (const QUuid &id : watched) {
        const std::optional<DownloadItem> item = manager.item(id);
        if (!item || item->status != TransferStatus::Completed)
            return 1;
    }
    return 0;
}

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
