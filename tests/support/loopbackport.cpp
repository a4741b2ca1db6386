#include "support/loopbackport.h"

#include "support/childprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelumbra::test {

namespace {

constexpr int kStartAttempts = 5;

// A loopback port free right now: bind to port 0, read it, let it go.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The inodes of the sockets listening on 127.0.0.1:`port`, from the kernel's table. Its
// addresses are the bytes of the address in network order, printed as one number of this
// machine's byte order; its states are hexadecimal, 0A for listening.
QList<QByteArray> listeningInodes(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> inodes;
    table.readLine(); // the heading
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10 || fields[3] != "0A")
            continue;
        const QList<QByteArray> local = fields[1].split(':');
        bool addressRead = false;
        bool portRead = false;
        if (local.size() == 2 && local[0].toUInt(&addressRead, 16) == htonl(INADDR_LOOPBACK) && addressRead
            && local[1].toUShort(&portRead, 16) == port && portRead)
            inodes.append(fields[9]);
    }
    return inodes;
}

} // namespace

// Bound without SO_REUSEADDR, so that no other socket may bind the port.
ClosedLoopbackPort::ClosedLoopbackPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

ClosedLoopbackPort::~ClosedLoopbackPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

quint16 freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool listensOnLoopbackPort(qint64 pid, quint16 port)
{
    const QList<QByteArray> inodes = listeningInodes(port);
    if (inodes.isEmpty() || pid <= 0)
        return false;
    // Each open file of the process is a link named after its descriptor; a socket's reads
    // "socket:[inode]".
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const ssize_t length = ::readlink(QFile::encodeName(descriptors.filePath(name)).constData(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        for (const QByteArray &inode : inodes) {
            if (QByteArray(target, length) == "socket:[" + inode + ']')
                return true;
        }
    }
    return false;
}

bool waitForOwnLoopbackListener(QProcess &process, quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (process.state() == QProcess::Running) {
        if (listensOnLoopbackPort(process.processId(), port))
            return true;
        if (deadline.hasExpired())
            return false;
        process.waitForFinished(20); // notices the end of a helper that gave up, without an event loop
    }
    return false;
}

quint16 startOnFreeLoopbackPort(QProcess &process, const std::function<bool(quint16)> &start, int timeoutMs)
{
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        const quint16 port = freeLoopbackPort();
        if (port == 0 || !start(port))
            return 0;
        if (waitForOwnLoopbackListener(process, port, timeoutMs))
            return port;
        stopChildProcess(process);
    }
    return 0;
}

} // namespace pelumbra::test
