#pragma once

#include <QList>
#include <QUuid>

#include <optional>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::cli {

class ProgressView;

// How the endings of the transfers are told.
struct Reporting
{
    bool quiet = false;     // no "Completed" lines; failures still go to stderr
    bool printPath = false; // stdout gets the path of each finished file, one a line, nothing else
};

// Runs the manager's queue until no transfer is queued, being checked or downloading, and
// reports on the transfers this command asked for: each completion on stdout, each failure's
// message on stderr. Returns kDone when all of them completed, else the highest exit status of
// their failures. Ctrl-C, SIGTERM or SIGHUP pauses every transfer still waiting or running
// (the list is written) and returns kInterrupted.
int runQueueToEnd(DownloadManager &manager, const QList<QUuid> &watched, ProgressView &view, Reporting reporting);

// The unfinished transfer of the list with this link (paused, failed, queued, or
// interrupted), the one nearest the top first.
std::optional<QUuid> unfinishedTransferFor(const DownloadManager &manager, const QString &link);

} // namespace pelumbra::cli
