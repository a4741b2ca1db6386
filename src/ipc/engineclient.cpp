/*
 * Talks to the engine owner over a Unix stream socket held as a raw descriptor. Outgoing messages
 * are framed and written whole by send(); incoming bytes collect in a FrameReader capped at
 * kMaxAnswerBytes and leave it one message at a time. Reading either blocks in waitForMessage()
 * against a deadline or, after startReading(), runs in the event loop through a QSocketNotifier
 * and the two signals. Failures pass through fail(), which stores the reason and closes, so a
 * negative m_fd means closed in every method.
 */
#include "ipc/engineclient.h"

#include "platform/language.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno> // EAGAIN is EWOULDBLOCK on Linux
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pelumbra::ipc {

namespace {
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

EngineClient::EngineClient(QObject *parent) : QObject(parent) {}

EngineClient::~EngineClient()
{
    close();
}

bool EngineClient::connectTo(const QString &path)
{
    // Connecting again first drops the old descriptor and notifier.
    close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL, which the zeroed address already holds, so the
    // name must be shorter than the field.
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        m_error = translate("EngineClient", "The socket path %1 is too long.").arg(path);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = systemError();
        return false;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        m_error = translate("EngineClient", "No Pelumbra program answers at %1 (%2).").arg(path, systemError());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // A fresh reader drops bytes left over from an earlier connection.
    m_reader = FrameReader(kMaxAnswerBytes);
    m_error.clear();
    return true;
}

void EngineClient::close()
{
    // The notifier watches m_fd, so it goes before the descriptor; a second call changes nothing.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void EngineClient::fail(const QString &reason)
{
    m_error = reason;
    close();
}

bool EngineClient::send(const QJsonObject &message)
{
    if (m_fd < 0) {
        // An earlier reason, such as the one fail() stored, is kept rather than replaced.
        if (m_error.isEmpty())
            m_error = translate("EngineClient", "The connection to the running Pelumbra program is closed.");
        return false;
    }
    const QByteArray bytes = frame(message);
    qsizetype written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(m_fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // Waits up to a second for room, then tries again; the loop ends only when everything
            // is written or the write fails.
            pollfd entry{m_fd, POLLOUT, 0};
            ::poll(&entry, 1, 1000);
            continue;
        }
        // A write of zero bytes is taken as a closed connection as well.
        if (n <= 0) {
            fail(translate("EngineClient", "The running Pelumbra program closed the connection (%1).").arg(systemError()));
            return false;
        }
        written += n;
    }
    return true;
}

bool EngineClient::readAvailable()
{
    char buffer[65536];
    for (;;) {
        // MSG_DONTWAIT keeps this from blocking; a read shorter than the buffer means nothing more
        // is waiting, while a full one is followed by another read.
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            m_reader.append(QByteArray(buffer, n));
            if (size_t(n) < sizeof buffer)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        return false; // 0: the owner closed; otherwise a broken connection
    }
}

std::optional<QJsonObject> EngineClient::takeMessage(bool *failed)
{
    *failed = false;
    std::optional<FrameReader::Result> result = m_reader.next();
    if (!result)
        return std::nullopt;
    // A frame that is too long or not a message closes the connection; `failed` tells this apart
    // from a message that is merely incomplete.
    if (!result->error.isEmpty()) {
        *failed = true;
        fail(translate("EngineClient", "The running Pelumbra program answered something unreadable: %1").arg(result->error));
        return std::nullopt;
    }
    return result->message;
}

std::optional<QJsonObject> EngineClient::waitForMessage(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    bool failed = false;
    while (m_fd >= 0) {
        if (std::optional<QJsonObject> message = takeMessage(&failed))
            return message;
        if (failed)
            return std::nullopt;
        pollfd entry{m_fd, POLLIN, 0};
        // remainingTime() is -1 for an endless wait, which poll() also takes as no limit.
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            m_error = translate("EngineClient", "The running Pelumbra program did not answer in time.");
            return std::nullopt;
        }
        if (!readAvailable()) {
            // What came before the end may still hold a message.
            if (std::optional<QJsonObject> message = takeMessage(&failed))
                return message;
            // fail() sets m_fd to -1, which ends the loop with the reason in error().
            fail(translate("EngineClient", "The running Pelumbra program closed the connection."));
        }
    }
    return std::nullopt;
}

void EngineClient::startReading()
{
    // Does nothing when closed or already reading.
    if (m_fd < 0 || m_notifier)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EngineClient::readInLoop);
    // Messages read while waiting before are handed on too.
    QMetaObject::invokeMethod(this, &EngineClient::readInLoop, Qt::QueuedConnection);
}

void EngineClient::readInLoop()
{
    if (m_fd < 0)
        return;
    // Reading first and delivering afterwards hands on messages buffered during earlier waits, and
    // reports the end only after every complete message before it.
    const bool open = readAvailable();
    bool failed = false;
    while (std::optional<QJsonObject> message = takeMessage(&failed)) {
        emit messageReceived(*message);
        // A receiver may call close(); nothing more is read or emitted then.
        if (m_fd < 0)
            return; // closed by a receiver
    }
    // takeMessage() has already closed the connection and stored the reason.
    if (failed) {
        emit disconnected(m_error);
    } else if (!open) {
        fail(translate("EngineClient", "The running Pelumbra program closed the connection."));
        emit disconnected(m_error);
    }
}

std::optional<QJsonObject> exchange(const QString &path, const QJsonObject &request, int timeoutMs, QString *error)
{
    // The client lives only for this call; its destructor closes the connection.
    EngineClient client;
    std::optional<QJsonObject> answer;
    if (client.connectTo(path) && client.send(request))
        answer = client.waitForMessage(timeoutMs);
    if (!answer) {
        *error = client.error();
        return std::nullopt;
    }
    if (answer->value(QStringLiteral("type")).toString() == QLatin1String("error")) {
        *error = answer->value(QStringLiteral("error")).toString();
        return std::nullopt;
    }
    return answer;
}

} // namespace pelumbra::ipc
