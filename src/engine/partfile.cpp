/*
 * Readies a span's part file for a run and reads back bytes written in an earlier one, using POSIX
 * calls on the locally encoded path. preparePart creates the folder, deletes the file when ranges
 * are off, opens it for appending, trims it to the span's length and works out where this run's
 * request starts and how much it still expects. readPartTail reads a stretch ending at a given
 * offset for a resume to compare. Refusals become TransferFailure values with the operation, path
 * and errno.
 */
#include "engine/partfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pelumbra {

TransferFailure fileSystemFailure(FileOperation operation, const QString &path, int error)
{
    return TransferFailure::fileSystem(operation, path, error);
}

std::optional<QByteArray> readPartTail(const QString &path, qint64 end, qint64 count)
{
    // A count above end would start before the file's first byte; a count of 0 gives an empty
    // tail.
    if (count < 0 || count > end)
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray tail(count, Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        // pread reads at an absolute offset and loops over short reads: with end 100 and count 10
        // it starts at offset 90.
        const ssize_t got = ::pread(fd, tail.data() + done, size_t(count - done), off_t(end - count + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 (the file ends early) or an error leaves done short, so none is returned.
        if (got <= 0)
            break;
        done += got;
    }
    ::close(fd);
    return done == count ? std::optional(tail) : std::nullopt;
}

std::variant<PreparedPart, TransferFailure> preparePart(const QString &partPath, const ByteSpan &span, bool useRange)
{
    const QByteArray path = QFile::encodeName(partPath);
    const QString folder = QFileInfo(partPath).absolutePath();
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return fileSystemFailure(FileOperation::CreateFolder, folder, error.value());

    // Without ranges the span starts again from its first byte, so old bytes go; a file that is
    // already absent is fine.
    if (!useRange && ::unlink(path.constData()) != 0 && errno != ENOENT)
        return fileSystemFailure(FileOperation::Delete, partPath, errno);

    PreparedPart part;
    // O_APPEND puts every write after the bytes already kept.
    part.fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (part.fd < 0)
        return fileSystemFailure(FileOperation::Open, partPath, errno);
    struct stat status
    {};
    if (::fstat(part.fd, &status) != 0) {
        // errno is saved before close can overwrite it.
        const int saved = errno;
        ::close(part.fd);
        return fileSystemFailure(FileOperation::Open, partPath, saved);
    }
    // Anything other than a regular file counts as holding nothing.
    part.size = S_ISREG(status.st_mode) ? qint64(status.st_size) : 0;

    if (!span.end) {
        // An open-ended span asks from just after the bytes held and has no expected count.
        part.requestedStart = span.start + part.size;
        return part;
    }
    const qint64 length = std::max<qint64>(*span.end - span.start + 1, 0);
    if (part.size > length) {
        // Its span was shortened after these bytes were written (the back went to another
        // span): the front is the span's own, the rest is cut off and never joined.
        if (::ftruncate(part.fd, length) != 0) {
            const int saved = errno;
            ::close(part.fd);
            return fileSystemFailure(FileOperation::Write, partPath, saved);
        }
        part.size = length;
    }
    part.requestedStart = span.start + part.size;
    // Span 100–199 has length 100; a 40-byte part asks from 140 and expects 60.
    part.expectedThisRun = length - part.size;
    return part;
}

} // namespace pelumbra
