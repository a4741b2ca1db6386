#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pelumbra::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A request as the server received it.
struct ReceivedRequest
{
    QByteArray method;
    QByteArray target;  // path and query, as sent
    HeaderList headers; // in order, names as sent

    // The first field of that name, letter case aside.
    std::optional<QByteArray> header(const QByteArray &name) const;
};

// One scripted answer. By default the body is sent whole with a matching Content-Length and
// the connection is closed afterwards.
struct ScriptedReply
{
    enum class Framing { ContentLength,
                         Chunked,
                         CloseDelimited };
    enum class Stall { None,
                       BeforeHeaders,
                       AfterHeaders,
                       AfterBody };
    enum class Reset { None,
                       BeforeAnswer,
                       AfterBody };

    int status = 200;
    HeaderList headers;
    QByteArray body;
    Framing framing = Framing::ContentLength;
    // Sent as Content-Length instead of the body's size: a larger value makes a body cut short.
    std::optional<qint64> declaredLength;
    // Sends nothing at all, the headers only, or the headers and the body (with a larger
    // declared length: a body that stops), then holds the connection until the client leaves
    // or the server stops.
    Stall stall = Stall::None;
    // Ends the connection with a reset (TCP RST): before anything is sent, or after the body
    // (with a declared length above the body's size: a body cut off by a reset).
    Reset reset = Reset::None;
    // Sends the body in pieces of this size with a pause between them (0: all at once).
    int dripBytes = 0;
    int dripDelayMs = 0;

    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);
};

// A file the server answers like a plain static server: ranges (one "bytes=a-b", "a-" or "-n")
// and If-Range honoured unless told otherwise, 416 beyond the end.
struct ServedFile
{
    QByteArray content;
    bool honourRanges = true;
    QByteArray etag; // sent when not empty; If-Range compares against it, else against lastModified
    QByteArray lastModified;
    QByteArray contentDisposition;
    // Sent slowly, in pieces of this size with a pause between them (0: all at once), so a
    // download of it is caught while it runs.
    int dripBytes = 0;
    int dripDelayMs = 0;
};

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port, run by threads of its own, one
// connection per request. Each test declares what it answers and checks what it was asked.
class ScriptedServer
{
public:
    // Called on the connection's thread for every request; an empty result falls back to the
    // served files (and 404 for an unknown path).
    using Hook = std::function<std::optional<ScriptedReply>(const ReceivedRequest &)>;

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    quint16 port() const { return m_port; }
    QUrl url(const QByteArray &path) const;

    void serve(const QByteArray &path, ServedFile file);
    void setHook(Hook hook);
    // The answer the served files give to `request` (to be altered by a hook).
    ScriptedReply fileReply(const ReceivedRequest &request) const;

    int requestCount() const;
    // Connections the server holds now: from their accept until the client has closed them.
    int openConnections() const { return m_open.load(); }
    QList<ReceivedRequest> requests() const;
    ReceivedRequest lastRequest() const;
    // True once at least `count` requests have arrived.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

private:
    void acceptLoop();
    void serveConnection(int fd);
    bool waitUntilClosed(int fd) const;
    bool sendAll(int fd, const QByteArray &bytes) const;
    void send(int fd, const ScriptedReply &reply) const;

    int m_listenFd = -1;
    quint16 m_port = 0;
    std::thread m_acceptThread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_open{0};

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_requestArrived;
    std::vector<std::pair<int, std::thread>> m_connections;
    QMap<QByteArray, ServedFile> m_files;
    Hook m_hook;
    QList<ReceivedRequest> m_requests;
};

} // namespace pelumbra::test
