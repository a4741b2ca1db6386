#include "support/nginxserver.h"

#include "support/loopbackport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace pelumbra::test {

QString NginxServer::unavailableReason()
{
    if (!QFileInfo(QString::fromLatin1(kExecutable)).isExecutable())
        return QStringLiteral("nginx is not installed at %1").arg(QString::fromLatin1(kExecutable));
    return {};
}

NginxServer::NginxServer(const QString &servedFolder)
{
    if (const QString reason = unavailableReason(); !reason.isEmpty()) {
        m_error = reason;
        return;
    }
    m_port = freeLoopbackPort();
    const QString dir = m_folder.path();
    const QString config = QStringLiteral(
                               "user root;\n"
                               "worker_processes 1;\n"
                               "pid %1/nginx.pid;\n"
                               "error_log %1/error.log;\n"
                               "events { worker_connections 64; }\n"
                               "http {\n"
                               "  access_log %1/access.log;\n"
                               "  client_body_temp_path %1/client_body;\n"
                               "  proxy_temp_path %1/proxy;\n"
                               "  fastcgi_temp_path %1/fastcgi;\n"
                               "  uwsgi_temp_path %1/uwsgi;\n"
                               "  scgi_temp_path %1/scgi;\n"
                               "  types { application/octet-stream bin; }\n"
                               "  default_type application/octet-stream;\n"
                               "  server {\n"
                               "    listen 127.0.0.1:%2;\n"
                               "    root %3;\n"
                               "  }\n"
                               "}\n")
                               .arg(dir)
                               .arg(m_port)
                               .arg(QFileInfo(servedFolder).absoluteFilePath());
    QFile file(dir + QStringLiteral("/nginx.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the nginx configuration");
        return;
    }
    file.close();

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QString::fromLatin1(kExecutable),
                    {QStringLiteral("-p"), dir, QStringLiteral("-c"), dir + QStringLiteral("/nginx.conf"), QStringLiteral("-e"),
                     dir + QStringLiteral("/error.log"), QStringLiteral("-g"), QStringLiteral("daemon off;")});
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            break;
        if (acceptsLoopbackConnection(m_port)) {
            m_running = true;
            return;
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("nginx did not start: ") + QString::fromUtf8(m_process.readAll());
}

NginxServer::~NginxServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QUrl NginxServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path);
}

} // namespace pelumbra::test
