#include "manager/partjoiner.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelumbra::partjoiner {

namespace {

constexpr size_t kBufferBytes = 1 << 20;
// Large enough to keep the calls few, small enough to keep each one short.
constexpr size_t kKernelChunkBytes = size_t(16) << 20;

using Op = FileFault::Operation;

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and reports a failed close (a late write error on some file systems).
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

QByteArray native(const QString &path) { return QFile::encodeName(path); }

FileFault fault(Op operation, const QString &path, int errorNumber = errno) { return FileFault{operation, path, errorNumber}; }

bool isWriteSideError(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG || errorNumber == EROFS;
}

bool stopRequested(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// Appends `limit` bytes from `in` (all of it when none; read from its current offset) to `out`,
// checking `stop` before every step (at most 16 MiB). A source that ends before `limit` bytes
// is an incomplete part.
std::optional<JoinFailure> copyAll(int in, const QString &inPath, int out, const QString &outPath,
                                   const std::atomic<bool> *stop, std::atomic<qint64> *copiedBytes = nullptr,
                                   std::optional<qint64> limit = std::nullopt)
{
    qint64 left = limit.value_or(std::numeric_limits<qint64>::max());
    const auto count = [copiedBytes, &left](qint64 bytes) {
        left -= bytes;
        if (copiedBytes)
            copiedBytes->fetch_add(bytes, std::memory_order_relaxed);
    };
    const auto ended = [&limit, &left]() -> std::optional<JoinFailure> {
        if (limit && left > 0)
            return IncompleteFile{};
        return std::nullopt;
    };
    bool inKernel = true;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        if (left <= 0)
            return std::nullopt;
        if (stopRequested(stop))
            return Stopped{};
        if (inKernel) {
            const ssize_t copied
                = ::copy_file_range(in, nullptr, out, nullptr, size_t(std::min<qint64>(left, kKernelChunkBytes)), 0);
            if (copied > 0) {
                count(copied);
                continue;
            }
            if (copied == 0)
                return ended();
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL || errno == EBADF) {
                inKernel = false; // the buffered copy goes on from the same offsets
                continue;
            }
            return isWriteSideError(errno) ? fault(Op::Write, outPath) : fault(Op::Read, inPath);
        }
        if (!buffer)
            buffer = std::make_unique<char[]>(kBufferBytes);
        const ssize_t got = ::read(in, buffer.get(), size_t(std::min<qint64>(left, qint64(kBufferBytes))));
        if (got == 0)
            return ended();
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fault(Op::Read, inPath);
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.get() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return fault(Op::Write, outPath);
            }
            done += put;
        }
        count(got);
    }
}

int openForWriting(const QString &path, int flags) { return ::open(native(path).constData(), O_WRONLY | O_CLOEXEC | flags, 0666); }

} // namespace

std::variant<Joined, JoinFailure> stageBeside(const QString &source, const QString &folder, const std::atomic<bool> *stop)
{
    Descriptor in(::open(native(source).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return fault(Op::Open, source);
    QString staged;
    Descriptor out;
    for (int attempt = 0; attempt < 16 && !out.valid(); ++attempt) {
        staged = folder + QStringLiteral("/.pelumbra-") + QUuid::createUuid().toString(QUuid::Id128).left(12)
            + QStringLiteral(".tmp");
        out.reset(openForWriting(staged, O_CREAT | O_EXCL));
        if (!out.valid() && errno != EEXIST)
            return fault(Op::Open, staged);
    }
    if (!out.valid())
        return fault(Op::Open, staged, EEXIST);
    std::optional<JoinFailure> failure = copyAll(in.get(), source, out.get(), staged, stop);
    if (!failure && ::fsync(out.get()) != 0)
        failure = fault(Op::Sync, staged);
    if (!failure) {
        if (const int closeError = out.close())
            failure = fault(Op::Write, staged, closeError);
    }
    if (failure) {
        out.reset();
        ::unlink(native(staged).constData());
        return *failure;
    }
    return Joined{staged};
}

namespace {

void syncFolder(const QString &folder)
{
    Descriptor dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

} // namespace

namespace {

void removeLeftovers(const QStringList &leftovers)
{
    for (const QString &path : leftovers)
        ::unlink(native(path).constData());
}

} // namespace

std::optional<JoinFailure> appendPart(const AppendRequest &request, const std::atomic<bool> *stop)
{
    removeLeftovers(request.leftovers);
    Descriptor out(openForWriting(request.joinedPath, 0));
    if (!out.valid())
        return fault(Op::Open, request.joinedPath);
    struct stat joined
    {};
    if (::fstat(out.get(), &joined) != 0)
        return fault(Op::Measure, request.joinedPath);
    if (qint64(joined.st_size) < request.joinedLength)
        return IncompleteFile{};
    // Bytes past the valid length come from a step that never reached the record.
    if (qint64(joined.st_size) > request.joinedLength && ::ftruncate(out.get(), off_t(request.joinedLength)) != 0)
        return fault(Op::Write, request.joinedPath);
    if (::lseek(out.get(), off_t(request.joinedLength), SEEK_SET) < 0)
        return fault(Op::Write, request.joinedPath);

    Descriptor in(::open(native(request.partPath).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return fault(Op::Open, request.partPath);
    if (auto failure = copyAll(in.get(), request.partPath, out.get(), request.joinedPath, stop, request.joined.get(),
                               request.partLength))
        return failure;
    // The record counts the part as inside the joined file only once its bytes are on disk.
    if (::fsync(out.get()) != 0)
        return fault(Op::Sync, request.joinedPath);
    if (const int closeError = out.close())
        return fault(Op::Write, request.joinedPath, closeError);
    return std::nullopt;
}

std::variant<Joined, JoinFailure> finishJoin(const FinishRequest &request, const std::atomic<bool> *stop)
{
    removeLeftovers(request.leftovers);
    std::error_code folderError;
    std::filesystem::create_directories(native(request.targetFolder).toStdString(), folderError);
    if (folderError)
        return fault(Op::CreateFolder, request.targetFolder, folderError.value());

    // An empty file has no part file: it is made here.
    const QString partFolder = QFileInfo(request.joinedPath).absolutePath();
    std::filesystem::create_directories(native(partFolder).toStdString(), folderError);
    if (folderError)
        return fault(Op::CreateFolder, partFolder, folderError.value());
    Descriptor out(openForWriting(request.joinedPath, O_CREAT));
    if (!out.valid())
        return fault(Op::Open, request.joinedPath);
    struct stat merged
    {};
    if (::fstat(out.get(), &merged) != 0)
        return fault(Op::Measure, request.joinedPath);
    if (request.expectedSize && qint64(merged.st_size) < *request.expectedSize)
        return IncompleteFile{};
    // Longer than the file: the first span was cut short after these bytes were written.
    if (request.expectedSize && qint64(merged.st_size) > *request.expectedSize
        && ::ftruncate(out.get(), off_t(*request.expectedSize)) != 0)
        return fault(Op::Write, request.joinedPath);
    if (::fsync(out.get()) != 0)
        return fault(Op::Sync, request.joinedPath);
    if (const int closeError = out.close())
        return fault(Op::Write, request.joinedPath, closeError);

    // A rename cannot cross file systems: copy now, off the main thread, so that the final
    // placement is always a rename inside the target folder.
    struct stat target
    {};
    if (::stat(native(request.targetFolder).constData(), &target) == 0 && target.st_dev != merged.st_dev)
        return stageBeside(request.joinedPath, request.targetFolder, stop);
    return Joined{request.joinedPath};
}

std::variant<Placement, FileFault> placeWithoutReplacing(const QString &staged, const QString &target)
{
    const QByteArray from = native(staged);
    const QByteArray to = native(target);
    const QString folder = QFileInfo(target).absolutePath();
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        syncFolder(folder);
        return Placement::Placed;
    }
    switch (errno) {
    case EEXIST:
        return Placement::NameTaken;
    case EXDEV:
        // Another mount of the same file system: the caller copies beside the target, off the
        // main thread, and renames there.
        return Placement::OtherFileSystem;
    case EINVAL:
    case ENOSYS:
    case ENOTSUP:
        break; // this file system has no no-replace rename: a hard link is just as safe
    default:
        return fault(Op::Move, target);
    }
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        syncFolder(folder);
        return Placement::Placed;
    }
    if (errno == EEXIST)
        return Placement::NameTaken;
    // Neither no-replace renames nor hard links: check, then rename.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return Placement::NameTaken;
    if (::rename(from.constData(), to.constData()) != 0)
        return fault(Op::Move, target);
    syncFolder(folder);
    return Placement::Placed;
}

} // namespace pelumbra::partjoiner
