#pragma once

#include <QString>

namespace pelumbra::cli {

// The exit statuses of pelumbra-cli, as --help and the manual page list them. With several
// transfers the highest status among them is the command's.
enum ExitStatus : int {
    kDone = 0,
    kFailed = 1,        // a transfer failed for a reason of its own (a checksum that does not match), or a
                        // P2P client was not reached
    kUsage = 2,         // a wrong option, value, link or id
    kInUse = 3,         // the program that owns the list cannot be reached, or holds it for remove/clear
    kNetwork = 4,       // the connection failed: name resolution, refused, reset, time-out, TLS
    kServerRefused = 5, // the server answered with an error or with data that cannot be used
    kDisk = 6,          // a file or folder could not be created, written or moved
    kInterrupted = 130, // Ctrl-C, SIGTERM or SIGHUP: the transfers are paused
};

// The status for a transfer that failed with this message (composed in this process's
// interface language).
ExitStatus statusForFailure(const QString &message);

} // namespace pelumbra::cli
