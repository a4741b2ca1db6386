#include "owner/engineserver.h"

#include "platform/language.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEngineServer, "pelumbra.owner.server", QtWarningMsg)

namespace pelumbra::owner {

namespace {
constexpr int kProbeTimeoutMs = 1000;

// True when a process accepts connections at `path` right now.
bool somebodyAnswers(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(kProbeTimeoutMs);
}
} // namespace

EngineConnection::EngineConnection(QLocalSocket *socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    socket->setParent(this);
    connect(socket, &QLocalSocket::readyRead, this, &EngineConnection::readIncoming);
    connect(socket, &QLocalSocket::disconnected, this, [this] {
        emit closed();
        deleteLater();
    });
}

void EngineConnection::send(const QJsonObject &message)
{
    if (m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->write(ipc::frame(message));
}

void EngineConnection::refuse(const QString &error)
{
    qCInfo(lcEngineServer) << "refused a client:" << error;
    send(ipc::errorMessage(error));
    m_socket->disconnectFromServer(); // after the error is written
}

void EngineConnection::readIncoming()
{
    m_reader.append(m_socket->readAll());
    while (std::optional<ipc::FrameReader::Result> result = m_reader.next()) {
        if (result->fatal) {
            refuse(result->error);
            return;
        }
        if (!result->error.isEmpty())
            send(ipc::errorMessage(result->error));
        else
            emit messageReceived(result->message);
        if (m_socket->state() != QLocalSocket::ConnectedState)
            return;
    }
}

EngineServer::EngineServer(RequestHandler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &EngineServer::acceptConnections);
}

EngineServer::~EngineServer() = default;

QString EngineServer::path() const
{
    return m_server->fullServerName();
}

bool EngineServer::listen(const QString &path)
{
    if (listenPrivately(path))
        return true;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        if (somebodyAnswers(path)) {
            m_error = translate("EngineServer", "Another Pelumbra program already answers at %1.").arg(path);
            return false;
        }
        // Left by an owner that ended without removing it.
        QLocalServer::removeServer(path);
        if (listenPrivately(path))
            return true;
    }
    m_error = translate("EngineServer", "Cannot listen for other Pelumbra programs at %1: %2")
                  .arg(path, m_server->errorString());
    return false;
}

bool EngineServer::listenPrivately(const QString &path)
{
    // Only this user may connect. The runtime folder is the user's own already; the socket's
    // mode is narrowed at once as well. (Qt's UserAccessOption would bind in a temporary folder
    // beside the path, whose longer name no longer fits a path near the length limit.)
    if (!m_server->listen(path))
        return false;
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_server->close();
        return false;
    }
    return true;
}

void EngineServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new EngineConnection(socket, this);
        connect(connection, &EngineConnection::messageReceived, this,
                [this, guarded = QPointer(connection)](const QJsonObject &message) {
                    if (guarded)
                        m_handler(guarded, message);
                });
    }
}

} // namespace pelumbra::owner
