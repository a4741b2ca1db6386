#pragma once

#include <QString>

#include <optional>

namespace pelumbra {

// Whether a transfer of `totalBytes`, `receivedBytes` of which are already in its part files,
// fits: the missing bytes go to the part folder, then the join writes the whole file once more
// (beside the parts, and once again in the destination folder when that is another file system).
// The text for the user when it does not fit (also for a size no disk holds); none when it
// fits or when the free space cannot be measured.
std::optional<QString> spaceShortage(const QString &partFolder, const QString &destinationFolder, qint64 totalBytes,
                                     qint64 receivedBytes);

} // namespace pelumbra
