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
// between two steps of its copy when asked to (a quit during a long join). The join grows the
// part file of the span that starts the file: the other spans' part files are appended to it in
// the order of their starts, one per step, each deleted once the record says it is inside. The
// whole file is never on disk twice; at most one span more than the file is. Memory use does not
// depend on the file size: the bytes are copied inside the kernel where it can
// (copy_file_range, a reflink on file systems that offer one), otherwise through one 1 MiB buffer.
namespace partjoiner {

struct AppendRequest
{
    QString joinedPath;               // the part file that grows into the whole file
    qint64 joinedLength = 0;          // its valid length: anything beyond it (a step cut short) is cut off
    QString partPath;                 // the part file appended next
    std::optional<qint64> partLength; // the length of its span; none for an open end
    QStringList leftovers;            // deleted first: parts the record already has inside the joined file
    // Bytes joined so far, for the progress shown while the join runs (may be empty).
    std::shared_ptr<std::atomic<qint64>> joined;
};

struct FinishRequest
{
    QString joinedPath;
    std::optional<qint64> expectedSize;
    QString targetFolder; // created when missing
    QStringList leftovers;
};

struct IncompleteFile
{};
// Stopped on request: the joined file keeps its valid length (the next attempt cuts off what
// the stopped step appended); the part files stay as they were.
struct Stopped
{};
using JoinFailure = std::variant<FileFault, IncompleteFile, Stopped>;

struct Joined
{
    // The merged file, ready to be renamed into the target folder. The joined part file itself
    // when it lies on the target's file system; otherwise a hidden copy inside the target folder.
    QString stagedPath;
};

// One step: cuts the joined file back to its valid length, appends the part's bytes and flushes
// the joined file to disk, so that the record may then count the part as inside it. The copy
// stops soon after `stop` turns true.
std::optional<JoinFailure> appendPart(const AppendRequest &request, const std::atomic<bool> *stop = nullptr);

// The last step, once the joined file holds every span: checks its size when the size is known,
// flushes it to disk, and stages a copy beside the target when that is on another file system.
std::variant<Joined, JoinFailure> finishJoin(const FinishRequest &request, const std::atomic<bool> *stop = nullptr);

// Copies `staged` into a fresh hidden file in `folder` and flushes it, for a placement across
// file systems (another mount of the same one included); `stop` as for appendPart.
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
