#pragma once

#include "manager/filefault.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace pelumbra {

// The file work of a merge, free of manager state so it may run on any thread. Memory use does
// not depend on the file size: the bytes are copied inside the kernel where it can
// (copy_file_range, a reflink on file systems that offer one), otherwise through one 1 MiB buffer.
namespace partjoiner {

struct JoinRequest
{
    QStringList parts;          // part files in the order their bytes belong in the file
    QString tempPath;           // "merged.tmp" in the part folder
    QString targetFolder;       // created when missing
    std::optional<qint64> expectedSize;
};

struct IncompleteFile {};
using JoinFailure = std::variant<FileFault, IncompleteFile>;

struct Joined
{
    // The merged file, ready to be renamed into the target folder. The temporary file itself when
    // it lies on the target's file system; otherwise a hidden copy inside the target folder.
    QString stagedPath;
};

// Replaces any leftover temporary file, joins the parts into it, flushes it to disk and checks
// its size when the size is known.
std::variant<Joined, JoinFailure> joinParts(const JoinRequest &request);

enum class Placement { Placed, NameTaken };

// Renames `staged` to `target` without ever replacing an existing file or folder, also when
// one appears at the last moment.
std::variant<Placement, FileFault> placeWithoutReplacing(const QString &staged, const QString &target);

} // namespace partjoiner

} // namespace pelumbra
