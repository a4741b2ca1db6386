/*
 * An HTTP/1.1 test server on a raw loopback socket. The constructor binds an ephemeral port and
 * starts an accept thread, which gives every connection a thread of its own. That thread reads one
 * request head, records it under m_mutex and wakes waitForRequests. It then asks the hook for a
 * reply, falling back to a registered file with Range and If-Range handling. send writes the reply
 * with its scripted framing, pacing, stall or reset, and the connection ends with the write side
 * shut and a wait for the client to close. The destructor stops accepting before it shuts and
 * joins every connection thread.
 */
#include "support/scriptedserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace pelumbra::test {

namespace {

// Codes not listed still produce a well-formed status line, with a placeholder phrase.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool hasHeader(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// One "bytes=a-b" range against a file of `size` bytes: the inclusive first and last byte,
// or none when it cannot be satisfied (start beyond the end).
struct RangeAsked
{
    bool valid = false;
    bool satisfiable = false;
    qint64 first = 0;
    qint64 last = 0;
};

// With a 100-byte file: "bytes=10-19" gives 10..19, "bytes=90-" gives 90..99 and "bytes=-30" gives
// 70..99. "bytes=200-" is valid but not satisfiable. A list, or a last byte before the first, is
// invalid, and the caller then serves the whole file.
RangeAsked parseRange(const QByteArray &value, qint64 size)
{
    RangeAsked range;
    // Multi-range requests are treated as if no range had been asked.
    if (!value.startsWith("bytes=") || value.contains(','))
        return range;
    const QByteArray asked = value.mid(6).trimmed();
    const qsizetype dash = asked.indexOf('-');
    if (dash < 0)
        return range;
    bool okFirst = false;
    bool okLast = false;
    const QByteArray firstText = asked.left(dash);
    const QByteArray lastText = asked.mid(dash + 1);
    // The suffix form asks for the last N bytes, clamped to the start of the file. A suffix of
    // zero, or an empty file, cannot be satisfied.
    if (firstText.isEmpty()) {
        const qint64 suffix = lastText.toLongLong(&okLast);
        if (!okLast)
            return range;
        range = {true, suffix > 0 && size > 0, std::max<qint64>(size - suffix, 0), size - 1};
        return range;
    }
    range.first = firstText.toLongLong(&okFirst);
    range.last = lastText.isEmpty() ? size - 1 : lastText.toLongLong(&okLast);
    if (!okFirst || (!lastText.isEmpty() && !okLast) || range.last < range.first)
        return range;
    range.valid = true;
    // A last byte beyond the file is clamped: "bytes=0-999" on 100 bytes serves 0..99.
    range.last = std::min(range.last, size - 1);
    range.satisfiable = range.first < size;
    return range;
}

} // namespace

std::optional<QByteArray> ReceivedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void ScriptedReply::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Removing first keeps exactly one field for a name, whatever letter case it was set with.
    removeHeader(name);
    headers.append({name, value});
}

void ScriptedReply::removeHeader(const QByteArray &name)
{
    headers.removeIf([&](const auto &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

ScriptedServer::ScriptedServer()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below.
    address.sin_port = 0;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 64) != 0)
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The accept thread starts last, once the socket listens and m_port is known.
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

ScriptedServer::~ScriptedServer()
{
    // m_stopping is set first so that every loop sees it. Shutting the listening socket makes a
    // blocked accept4 fail, which ends acceptLoop.
    m_stopping = true;
    ::shutdown(m_listenFd, SHUT_RDWR);
    m_acceptThread.join();
    ::close(m_listenFd);
    // Connections are moved out under the lock and joined outside it, because connection threads
    // take m_mutex themselves; joining while holding it could deadlock.
    std::vector<std::pair<int, std::thread>> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (auto &[fd, thread] : connections) {
        ::shutdown(fd, SHUT_RDWR);
        thread.join();
        ::close(fd);
    }
}

QUrl ScriptedServer::url(const QByteArray &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromUtf8(path));
}

void ScriptedServer::serve(const QByteArray &path, ServedFile file)
{
    std::lock_guard lock(m_mutex);
    // A later serve for the same path replaces the earlier file. The key is matched against the
    // request target with its query removed.
    m_files.insert(path, std::move(file));
}

void ScriptedServer::setHook(Hook hook)
{
    std::lock_guard lock(m_mutex);
    // The hook is copied once per request, so replacing it affects only requests that arrive
    // afterwards.
    m_hook = std::move(hook);
}

int ScriptedServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

QList<ReceivedRequest> ScriptedServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

ReceivedRequest ScriptedServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.isEmpty() ? ReceivedRequest() : m_requests.last();
}

bool ScriptedServer::waitForRequests(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // True once at least count requests have been recorded since the server started; false on
    // timeout. The predicate also guards against spurious wakeups.
    return m_requestArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

ScriptedReply ScriptedServer::fileReply(const ReceivedRequest &request) const
{
    // The query is dropped before lookup: "/a.bin?x=1" looks up "/a.bin".
    QByteArray path = request.target;
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    ServedFile file;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_files.constFind(path);
        if (found == m_files.constEnd()) {
            ScriptedReply missing;
            missing.status = 404;
            missing.body = "not found";
            return missing;
        }
        // The file is copied under the lock so that building the reply does not hold it.
        file = *found;
    }

    ScriptedReply reply;
    reply.body = file.content;
    reply.dripBytes = file.dripBytes;
    reply.dripDelayMs = file.dripDelayMs;
    if (!file.etag.isEmpty())
        reply.setHeader("ETag", file.etag);
    if (!file.lastModified.isEmpty())
        reply.setHeader("Last-Modified", file.lastModified);
    if (!file.contentDisposition.isEmpty())
        reply.setHeader("Content-Disposition", file.contentDisposition);
    // Without honourRanges the whole file goes out as 200 with no Accept-Ranges, whatever Range
    // says.
    if (!file.honourRanges)
        return reply;
    reply.setHeader("Accept-Ranges", "bytes");

    const auto range = request.header("Range");
    if (!range)
        return reply;
    // A range is honoured only when If-Range equals the strong validator, where the ETag is
    // preferred over Last-Modified. A mismatch, a missing validator or a weak ETag gets a 200.
    if (const auto ifRange = request.header("If-Range")) {
        const QByteArray validator = file.etag.isEmpty() ? file.lastModified : file.etag;
        if (validator.isEmpty() || *ifRange != validator || validator.startsWith("W/"))
            return reply; // the whole, current file
    }
    const qint64 size = file.content.size();
    const RangeAsked asked = parseRange(*range, size);
    // A malformed Range is ignored, and the whole file goes out as 200.
    if (!asked.valid)
        return reply;
    if (!asked.satisfiable) {
        reply.status = 416;
        reply.body.clear();
        reply.setHeader("Content-Range", "bytes */" + QByteArray::number(size));
        return reply;
    }
    reply.status = 206;
    // For "bytes=10-19" on 100 bytes the reply carries 10 bytes with Content-Range "bytes
    // 10-19/100".
    reply.body = file.content.mid(asked.first, asked.last - asked.first + 1);
    reply.setHeader("Content-Range",
                    "bytes " + QByteArray::number(asked.first) + '-' + QByteArray::number(asked.last) + '/' + QByteArray::number(size));
    return reply;
}

void ScriptedServer::acceptLoop()
{
    // accept4 failures outside shutdown are retried.
    while (!m_stopping) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (m_stopping)
                return;
            continue;
        }
        std::lock_guard lock(m_mutex);
        // If the new thread reaches its own locking before this scope ends, it simply waits.
        m_connections.emplace_back(fd, std::thread([this, fd] { serveConnection(fd); }));
    }
}

void ScriptedServer::serveConnection(int fd)
{
    // m_open counts live connection threads. The Closed guard decrements it on every return path,
    // including the early ones.
    ++m_open;
    struct Closed
    {
        std::atomic<int> &open;
        ~Closed() { --open; }
    } closed{m_open};
    QByteArray head;
    char buffer[4096];
    // Only the request head is read, up to the blank line; any body is ignored. The 50 ms poll
    // lets the loop notice m_stopping.
    while (!head.contains("\r\n\r\n")) {
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, 50) < 0 || m_stopping)
            return;
        if (!(poller.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // A peer close, a read error or a head over 256 KiB abandons the connection without
        // recording a request.
        if (n <= 0 || head.size() > 256 * 1024)
            return;
        head.append(buffer, n);
    }

    ReceivedRequest request;
    // Lines are split on '\n' and trimmed, so both "\r\n" and a bare "\n" work. A line with no
    // name before its first ':' is dropped.
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    Hook hook;
    {
        std::lock_guard lock(m_mutex);
        // The request is recorded before the hook runs, so waitForRequests sees it even when the
        // reply stalls or resets.
        m_requests.append(request);
        hook = m_hook;
    }
    m_requestArrived.notify_all();

    // The hook runs outside the lock. When it returns nullopt, the file reply is used.
    std::optional<ScriptedReply> reply = hook ? hook(request) : std::nullopt;
    // Once the reply is out, the write side is shut so the client sees end of stream.
    send(fd, reply ? *reply : fileReply(request));
    ::shutdown(fd, SHUT_WR);
    // Let the client read everything before the socket goes.
    waitUntilClosed(fd);
}

namespace {

// Closes the connection with a reset; the descriptor number stays taken (by /dev/null) until
// the server closes it with the others.
void resetConnection(int fd)
{
    // A zero-timeout linger makes the close send RST instead of FIN. dup2 over fd closes the
    // socket while keeping the number reserved, so the destructor's later shutdown and close land
    // on /dev/null rather than on a reused descriptor.
    const linger immediately{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
    const int placeholder = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (placeholder >= 0) {
        ::dup2(placeholder, fd);
        ::close(placeholder);
    }
}

} // namespace

void ScriptedServer::send(int fd, const ScriptedReply &reply) const
{
    // The client gets a reset with no status line at all.
    if (reply.reset == ScriptedReply::Reset::BeforeAnswer) {
        resetConnection(fd);
        return;
    }
    // The request is read but never answered, and the connection is held until the client gives up
    // or the server stops.
    if (reply.stall == ScriptedReply::Stall::BeforeHeaders) {
        waitUntilClosed(fd);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // An explicit Content-Length header wins. declaredLength can claim a different length from the
    // body actually sent, for example 100 against a 60-byte body.
    if (reply.framing == ScriptedReply::Framing::ContentLength && !hasHeader(reply.headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(reply.declaredLength.value_or(reply.body.size())) + "\r\n";
    if (reply.framing == ScriptedReply::Framing::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    // Each connection serves exactly one request, so every reply announces close.
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, head))
        return;
    if (reply.stall == ScriptedReply::Stall::AfterHeaders) {
        waitUntilClosed(fd);
        return;
    }

    // A 10-byte body with dripBytes 4 goes out as 4, 4 and 2 bytes, with dripDelayMs before the
    // second and third pieces only. A dripBytes of zero sends the body in one piece.
    const qint64 piece = reply.dripBytes > 0 ? reply.dripBytes : std::max<qint64>(reply.body.size(), 1);
    for (qint64 offset = 0; offset < reply.body.size(); offset += piece) {
        if (offset > 0 && reply.dripDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.dripDelayMs));
        // Stopping the server cuts a paced body short.
        if (m_stopping)
            return;
        const QByteArray part = reply.body.mid(offset, piece);
        // The chunk size is written in hex: a 26-byte part is framed as "1a\r\n", the data, then
        // "\r\n".
        const QByteArray framed = reply.framing == ScriptedReply::Framing::Chunked
            ? QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n"
            : part;
        if (!sendAll(fd, framed))
            return;
    }
    // A chunked reply stalled here never gets its terminating chunk, so the body looks unfinished.
    if (reply.stall == ScriptedReply::Stall::AfterBody) {
        waitUntilClosed(fd);
        return;
    }
    // A reset after the body also skips the terminating chunk of a chunked reply.
    if (reply.reset == ScriptedReply::Reset::AfterBody) {
        // Give the bytes time to leave before the reset discards what is still queued.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        resetConnection(fd);
        return;
    }
    if (reply.framing == ScriptedReply::Framing::Chunked)
        sendAll(fd, "0\r\n\r\n");
}

bool ScriptedServer::sendAll(int fd, const QByteArray &bytes) const
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes writing to a closed peer fail with EPIPE instead of raising SIGPIPE
        // in the test process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Holds the connection until the client closes it or the server stops.
bool ScriptedServer::waitUntilClosed(int fd) const
{
    char buffer[4096];
    // An orderly close (a read of 0) or a read error counts as closed. Anything the client sends
    // meanwhile is read and discarded.
    while (!m_stopping) {
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, 50) < 0)
            return false;
        if (poller.revents & (POLLIN | POLLHUP | POLLERR)) {
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0)
                return true;
        }
    }
    // False means the server is stopping or poll failed.
    return false;
}

} // namespace pelumbra::test
