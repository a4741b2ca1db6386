#pragma once

#include <QList>
#include <QUuid>

namespace pelumbra {
class DownloadManager;
struct DownloadItem;
} // namespace pelumbra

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

// Tells the end of a transfer that has ended (completed: where the file is, on stdout;
// failed: why, on stderr) and returns true; false, telling nothing, while it has not.
bool announceEnding(ProgressView &view, const DownloadItem &item, Reporting reporting);

// The exit status once the transfers of `items` have stopped: kDone when every watched one
// completed, else the highest status of their failures (kFailed for one that is missing or
// stopped without failing).
int endStatus(const QList<DownloadItem> &items, const QList<QUuid> &watched);

} // namespace pelumbra::cli
