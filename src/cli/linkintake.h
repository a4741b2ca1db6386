#pragma once

#include <QList>
#include <QStringList>
#include <QTextStream>
#include <QUuid>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::cli {

// What became of the links given on the command line.
struct LinkIntake
{
    // 0 when every link was queued or handed to a client, 1 when a client could not be
    // reached for some link, 2 when some link was refused (the highest one wins).
    int status = 0;
    // The transfers created for HTTP/HTTPS links, in the order given.
    QList<QUuid> added;
};

// Adds each link through the manager, exactly as the add panel does, and prints the outcome
// of every hand-off or refusal: the manager's information on `out`, its errors on `err`.
// Waits (at most `launchWaitMs`) for a client being launched to report before going on.
LinkIntake addLinks(DownloadManager &manager, const QStringList &links, QTextStream &out, QTextStream &err,
                    int launchWaitMs = 10000);

} // namespace pelumbra::cli
