#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

namespace pelumbra {
class DownloadManager;
struct DownloadItem;
}

namespace pelumbra::cli {

class ProgressView;

inline constexpr int kInterruptedStatus = 130;

// Runs the manager's queue until no transfer is queued, being checked or downloading, and
// reports on the transfers this command asked for: each completion on stdout, each failure's
// message on stderr. Returns 0 when all of them completed, 1 otherwise. Ctrl-C or SIGTERM
// pauses every transfer still waiting or running (the list is written) and returns 130.
int runQueueToEnd(DownloadManager &manager, const QList<QUuid> &watched, ProgressView &view);

// Prints the end of a transfer that has ended (completed: where the file is, on stdout;
// failed: why, on stderr); false, printing nothing, while it has not.
bool announceEnding(ProgressView &view, const DownloadItem &item);

// Unfinished transfers of the list with this link (paused, failed, queued, or interrupted),
// the one nearest the top first.
std::optional<QUuid> unfinishedTransferFor(const DownloadManager &manager, const QString &link);

} // namespace pelumbra::cli
