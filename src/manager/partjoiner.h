#pragma once

#include "manager/filefault.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <variant>

namespace pelumbra {

// The file work of a merge, free of manager state so it runs off the main thread, and stops
// between two steps of its copy when asked to (a quit during a long join). Memory use does
// not depend on the file size: the bytes are copied inside the kernel where it can
// (copy_file_range, a reflink on file systems that offer one), otherwise through one 1 MiB buffer.
namespace partjoiner {

struct JoinRequest
{
    QStringList parts;    // part files in the order their bytes belong in the file
    QString tempPath;     // "merged.tmp" in the part folder
    QString targetFolder; // created when missing
    std::optional<qint64> expectedSize;
    // Bytes joined so far, for the progress shown while the join runs (may be empty).
    std::shared_ptr<std::atomic<qint64>> joined;
};

struct IncompleteFile
{};
// Stopped on request: the temporary file or copy is removed, the part files stay as they were.
struct Stopped
{};
using JoinFailure = std::variant<FileFault, IncompleteFile, Stopped>;

struct Joined
{
    // The merged file, ready to be renamed into the target folder. The temporary file itself when
    // it lies on the target's file system; otherwise a hidden copy inside the target folder.
    QString stagedPath;
};

// Replaces any leftover temporary file, joins the parts into it, flushes it to disk and checks
// its size when the size is known. The copy stops soon after `stop` turns true.
std::variant<Joined, JoinFailure> joinParts(const JoinRequest &request, const std::atomic<bool> *stop = nullptr);

// Copies `staged` into a fresh hidden file in `folder` and flushes it, for a placement across
// file systems (another mount of the same one included); `stop` as for joinParts.
std::variant<Joined, JoinFailure> stageBeside(const QString &staged, const QString &folder,
                                              const std::atomic<bool> *stop = nullptr);

// OtherFileSystem: no rename reaches the target; stage a copy beside it first (stageBeside).
enum class Placement { Placed,
                       NameTaken,
                       OtherFileSystem };

// Renames `staged` to `target` without ever replacing an existing file or folder, also when
// one appears at the last moment. It never copies, so it is quick enough for the main thread.
std::variant<Placement, FileFault> placeWithoutReplacing(const QString &staged, const QString &target);

} // namespace partjoiner

} // namespace pelumbra
