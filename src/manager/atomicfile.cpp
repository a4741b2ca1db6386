/*
 * Replaces a file with plain POSIX calls: a fresh sibling file is opened exclusively, filled and
 * flushed by writeAndClose, renamed over the target, and then the folder is flushed. writeAndClose
 * closes the descriptor on every path, so the caller only has to remove the fresh file when a
 * fault comes back.
 */
#include "manager/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace pelumbra {

namespace {

using Op = FileFault::Operation;

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// Writes all of `bytes`, flushes them and closes `fd` in every case.
std::optional<FileFault> writeAndClose(int fd, const QString &path, const QByteArray &bytes)
{
    std::optional<FileFault> failure;
    // A write interrupted by a signal (EINTR) is tried again, and a partial write moves `done` on
    // so the rest follows.
    for (qsizetype done = 0; done < bytes.size() && !failure;) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno != EINTR)
            failure = FileFault{Op::Write, path, errno};
        else if (put > 0)
            done += put;
    }
    // Some file systems (ext4's delayed allocation) only find out at the flush that the disk
    // is full.
    if (!failure && ::fsync(fd) != 0)
        failure = FileFault{Op::Sync, path, errno};
    if (::close(fd) != 0 && !failure)
        failure = FileFault{Op::Write, path, errno};
    return failure;
}

} // namespace

std::optional<FileFault> replaceFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Eight characters of a random UUID make the name, e.g. "downloads.json.new-1a2b3c4d"; with
    // O_EXCL an existing file of that name makes the open fail instead of being overwritten.
    const QString fresh
        = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QByteArray freshName = native(fresh);
    const int fd = ::open(freshName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return FileFault{Op::Open, path, errno};
    if (std::optional<FileFault> failure = writeAndClose(fd, path, bytes)) {
        ::unlink(freshName.constData());
        return failure;
    }
    if (::rename(freshName.constData(), native(path).constData()) != 0) {
        // errno is saved first, since the unlink may change it.
        const int error = errno;
        ::unlink(freshName.constData());
        return FileFault{Op::Move, path, error};
    }
    // A folder that cannot be opened or flushed is not reported: the new file is already in place
    // by now.
    const int dir = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

} // namespace pelumbra
