#pragma once

#include "ipc/protocol.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace pelumbra::owner {

// One client's connection to the owner. Lives on the main thread; deleted (later) when the
// client goes away, so whoever keeps one holds it in a QPointer.
class EngineConnection : public QObject
{
    Q_OBJECT
public:
    EngineConnection(QLocalSocket *socket, QObject *parent);

    void send(const QJsonObject &message);
    // Sends the error, then ends the connection.
    void refuse(const QString &error);

signals:
    void messageReceived(const QJsonObject &message);
    void closed();

private:
    void readIncoming();

    QLocalSocket *m_socket;
    ipc::FrameReader m_reader{ipc::kMaxRequestBytes};
};

// The owner's end: a local socket only this user may use, where each client's messages are
// read, checked and handed to the request handler. A malformed message is answered with an
// error and the connection stays; a message over the size limit ends the connection.
class EngineServer : public QObject
{
    Q_OBJECT
public:
    using RequestHandler = std::function<void(EngineConnection *, const QJsonObject &)>;

    explicit EngineServer(RequestHandler handler, QObject *parent = nullptr);
    ~EngineServer() override;

    // Listens at `path`. A socket file left there by an owner that no longer runs is replaced;
    // one where a process still answers is not (false, with error()).
    bool listen(const QString &path);
    QString error() const { return m_error; }
    QString path() const;

private:
    bool listenPrivately(const QString &path);
    void acceptConnections();

    RequestHandler m_handler;
    QLocalServer *m_server;
    QString m_error;
};

} // namespace pelumbra::owner
