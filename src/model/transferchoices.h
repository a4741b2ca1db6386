#pragma once

#include <QString>

#include <optional>

namespace pelumbra {

// What the user chose for one transfer alone (pelumbra-cli's -d, -o, -c, --min-split-mb,
// --checksum and --limit-rate; the window's checksum field and the row's speed limit),
// kept with its record so that every later run of it, a resume or the same command again,
// uses them instead of the settings of that moment. Absent ones follow the settings.
struct TransferChoices
{
    std::optional<QString> folder;   // a file-system path
    std::optional<QString> fileName; // the name asked for; the file never replaces another one
    std::optional<int> connections;
    std::optional<int> minimumSegmentSizeMB;
    // The digest the finished file must have, "sha-256=<hex>" (checked before it is placed).
    std::optional<QString> checksum;
    // The transfer's own speed limit in bytes per second, shared by its connections.
    std::optional<qint64> speedLimit;

    // These choices over `base`: each one made here replaces base's, the others stay.
    TransferChoices over(TransferChoices base) const
    {
        if (folder)
            base.folder = folder;
        if (fileName)
            base.fileName = fileName;
        if (connections)
            base.connections = connections;
        if (minimumSegmentSizeMB)
            base.minimumSegmentSizeMB = minimumSegmentSizeMB;
        if (checksum)
            base.checksum = checksum;
        if (speedLimit)
            base.speedLimit = speedLimit;
        return base;
    }

    bool isEmpty() const
    {
        return !folder && !fileName && !connections && !minimumSegmentSizeMB && !checksum && !speedLimit;
    }
    friend bool operator==(const TransferChoices &, const TransferChoices &) = default;
};

} // namespace pelumbra
