#pragma once

#include <QString>

#include <optional>

namespace pelumbra {

// What the user chose for one transfer alone (pelumbra-cli's -d, -o, -c and --min-split-mb),
// kept with its record so that every later run of it, a resume or the same command again,
// uses them instead of the settings of that moment. Absent ones follow the settings.
struct TransferChoices
{
    std::optional<QString> folder;   // a file-system path
    std::optional<QString> fileName; // the name asked for; the file never replaces another one
    std::optional<int> connections;
    std::optional<int> minimumSegmentSizeMB;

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
        return base;
    }

    bool isEmpty() const { return !folder && !fileName && !connections && !minimumSegmentSizeMB; }
    friend bool operator==(const TransferChoices &, const TransferChoices &) = default;
};

} // namespace pelumbra
