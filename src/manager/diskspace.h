#pragma once

#include <QString>

#include <optional>

namespace pelumbra {

// Whether a transfer of `totalBytes`, `receivedBytes` of which are already in its part files,
// fits: the missing bytes go to the part folder, then the join grows one part file into the
// whole file, which needs at most `joinHeadroom` bytes more until each appended part is deleted
// (and the whole file once again in the destination folder when that is another file system).
// The text for the user when it does not fit (also for a size no disk holds); none when it
// fits or when the free space cannot be measured.
std::optional<QString> spaceShortage(const QString &partFolder, const QString &destinationFolder, qint64 totalBytes,
                                     qint64 receivedBytes, qint64 joinHeadroom);

} // namespace pelumbra
