#include "manager/partjoiner.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <filesystem>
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

// Appends everything from `in` (read from its current offset) to `out`, checking `stop` before
// every step (at most 16 MiB).
std::optional<JoinFailure> copyAll(int in, const QString &inPath, int out, const QString &outPath,
                                   const std::atomic<bool> *stop, std::atomic<qint64> *copiedBytes = nullptr)
{
    const auto count = [copiedBytes](qint64 bytes) {
        if (copiedBytes)
            copiedBytes->fetch_add(bytes, std::memory_order_relaxed);
    };
    bool inKernel = true;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        if (stopRequested(stop))
            return Stopped{};
        if (inKernel) {
            const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, kKernelChunkBytes, 0);
            if (copied > 0) {
                count(copied);
                continue;
            }
            if (copied == 0)
                return std::nullopt;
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
        const ssize_t got = ::read(in, buffer.get(), kBufferBytes);
        if (got == 0)
            return std::nullopt;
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

std::variant<Joined, JoinFailure> joinParts(const JoinRequest &request, const std::atomic<bool> *stop)
{
    std::error_code folderError;
    std::filesystem::create_directories(native(request.targetFolder).toStdString(), folderError);
    if (folderError)
        return fault(Op::CreateFolder, request.targetFolder, folderError.value());

    const QString partFolder = QFileInfo(request.tempPath).absolutePath();
    std::filesystem::create_directories(native(partFolder).toStdString(), folderError); // none for an empty file
    if (folderError)
        return fault(Op::CreateFolder, partFolder, folderError.value());
    ::unlink(native(request.tempPath).constData()); // a leftover of an earlier attempt
    Descriptor out(openForWriting(request.tempPath, O_CREAT | O_TRUNC));
    if (!out.valid())
        return fault(Op::Open, request.tempPath);

    for (const QString &part : request.parts) {
        Descriptor in(::open(native(part).constData(), O_RDONLY | O_CLOEXEC));
        if (!in.valid())
            return fault(Op::Open, part);
        if (auto failure = copyAll(in.get(), part, out.get(), request.tempPath, stop, request.joined.get())) {
            out.reset();
            ::unlink(native(request.tempPath).constData()); // the parts stay for the next attempt
            return *failure;
        }
    }
    if (::fsync(out.get()) != 0)
        return fault(Op::Sync, request.tempPath);
    struct stat merged
    {};
    if (::fstat(out.get(), &merged) != 0)
        return fault(Op::Measure, request.tempPath);
    if (const int closeError = out.close())
        return fault(Op::Write, request.tempPath, closeError);
    if (request.expectedSize && qint64(merged.st_size) != *request.expectedSize)
        return IncompleteFile{};

    // A rename cannot cross file systems: copy now, off the main thread, so that the final
    // placement is always a rename inside the target folder.
    struct stat target
    {};
    if (::stat(native(request.targetFolder).constData(), &target) == 0 && target.st_dev != merged.st_dev)
        return stageBeside(request.tempPath, request.targetFolder, stop);
    return Joined{request.tempPath};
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
