#pragma once

#include "ipc/protocol.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class QSocketNotifier;

namespace pelumbra::ipc {

// A connection to the process that owns the engine. QtCore only (a plain Unix socket), so the
// browser's native host needs no more than QtCore either.
//
// Short exchanges block with a time limit (send, then waitForMessage); a long one (following
// progress) reads in the event loop after startReading().
class EngineClient : public QObject
{
    Q_OBJECT
public:
    explicit EngineClient(QObject *parent = nullptr);
    ~EngineClient() override;

    // False, with error(), when nobody answers at `path`.
    bool connectTo(const QString &path);
    bool isConnected() const { return m_fd >= 0; }
    QString error() const { return m_error; }

    // Writes the whole message (it blocks while the owner is slow to read). False, with error(),
    // when the connection is gone.
    bool send(const QJsonObject &message);

    // The owner's next message within `timeoutMs`; none, with error(), when the time runs out,
    // the connection ends or the owner's bytes are not a message.
    std::optional<QJsonObject> waitForMessage(int timeoutMs);

    // From now on every message arrives with messageReceived, in the event loop.
    void startReading();
    void close();

signals:
    void messageReceived(const QJsonObject &message);
    // The connection ended or broke; `reason` is a sentence for the user.
    void disconnected(const QString &reason);

private:
    // Reads what is there; false when the connection ended.
    bool readAvailable();
    std::optional<QJsonObject> takeMessage(bool *failed);
    void readInLoop();
    void fail(const QString &reason);

    int m_fd = -1;
    FrameReader m_reader{kMaxAnswerBytes};
    QSocketNotifier *m_notifier = nullptr;
    QString m_error;
};

// One request and its answer on a connection of its own. An answer of type "error" is
// returned as none, with its text in `error`.
std::optional<QJsonObject> exchange(const QString &path, const QJsonObject &request, int timeoutMs, QString *error);

} // namespace pelumbra::ipc
