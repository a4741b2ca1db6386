/*
 * Runs a private nginx for tests, bound to a loopback port. The constructor first checks for the
 * executable and, with TLS, makes a self-signed certificate. It then writes a configuration for
 * each port it is offered and starts nginx in the foreground until one port works. The pid file,
 * logs, temporary folders, key and certificate all live in m_folder. m_error keeps the reason for
 * the first failure, and m_running is true only when a nonzero port came back. accessLog parses
 * the '|'-separated lines that the configured log format produces. The destructor stops the
 * process with SIGTERM and falls back to SIGKILL.
 */
#include "support/nginxserver.h"

#include "support/loopbackport.h"

#include <QFile>
#include <QFileInfo>

namespace pelumbra::test {

namespace {

// One field after another, split at '|'; the request line, in the middle, is left whole.
constexpr const char *kLogFormat = "$connection|$server_protocol|$status|$http_range|$msec|$request_time|$request";

// Converts nginx's fractional seconds to whole milliseconds, rounding: "1700000000.123" gives
// 1700000000123 and "0.004" gives 4. Text that is not a number gives 0.
qint64 milliseconds(const QString &seconds)
{
    return qRound64(seconds.toDouble() * 1000.0);
}

} // namespace

QString NginxServer::unavailableReason()
{
    // This only checks that the fixed path is an executable file; an nginx that is present but
    // fails to run shows up later through errorText.
    if (!QFileInfo(QString::fromLatin1(kExecutable)).isExecutable())
        return QStringLiteral("nginx is not installed at %1").arg(QString::fromLatin1(kExecutable));
    return {};
}

NginxServer::NginxServer(const QString &servedFolder, const NginxOptions &options) : m_options(options)
{
    // When nginx is unavailable, m_port stays 0 and m_running false, with the reason in m_error.
    if (const QString reason = unavailableReason(); !reason.isEmpty()) {
        m_error = reason;
        return;
    }
    // makeCertificate has already filled m_error when it fails, so the constructor only has to
    // stop.
    if (m_options.tlsWithHttp2 && !makeCertificate())
        return;
    const QString dir = m_folder.path();
    // Builds the configuration for one candidate port and writes it to nginx.conf, overwriting the
    // file left by an earlier attempt. Returns false only when the file cannot be opened or
    // written.
    const auto configure = [&](quint16 port) {
        QString listen = QStringLiteral("    listen 127.0.0.1:%1;\n").arg(port);
        // With TLS, the plain listen line is replaced rather than extended, by one that enables
        // ssl and http2 and points at the key and certificate in the same folder.
        if (m_options.tlsWithHttp2) {
            listen = QStringLiteral("    listen 127.0.0.1:%1 ssl http2;\n"
                                    "    ssl_certificate %2/cert.pem;\n"
                                    "    ssl_certificate_key %2/key.pem;\n")
                         .arg(port)
                         .arg(dir);
        }
        if (!m_options.limitRate.isEmpty())
            listen += QStringLiteral("    limit_rate %1;\n").arg(m_options.limitRate);
        // %1 is the private folder used for the pid, the logs and every temporary path; %2 is the
        // listen block; %3 is the served folder made absolute; %4 is the log format. There is one
        // worker, and anything without a known type is served as octet-stream.
        const QString config = QStringLiteral(
                                   "user root;\n"
                                   "worker_processes 1;\n"
                                   "pid %1/nginx.pid;\n"
                                   "error_log %1/error.log;\n"
                                   "events { worker_connections 64; }\n"
                                   "http {\n"
                                   "  log_format requests '%4';\n"
                                   "  access_log %1/access.log requests;\n"
                                   "  client_body_temp_path %1/client_body;\n"
                                   "  proxy_temp_path %1/proxy;\n"
                                   "  fastcgi_temp_path %1/fastcgi;\n"
                                   "  uwsgi_temp_path %1/uwsgi;\n"
                                   "  scgi_temp_path %1/scgi;\n"
                                   "  types { application/octet-stream bin; }\n"
                                   "  default_type application/octet-stream;\n"
                                   "  server {\n"
                                   "%2"
                                   "    root %3;\n"
                                   "  }\n"
                                   "}\n")
                                   .arg(dir, listen, QFileInfo(servedFolder).absoluteFilePath(),
                                        QString::fromLatin1(kLogFormat));
        QFile file(dir + QStringLiteral("/nginx.conf"));
        return file.open(QIODevice::WriteOnly) && file.write(config.toUtf8()) >= 0;
    };

    // Merging the channels lets the failure message below include whatever nginx printed on either
    // stream.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The lambda configures and launches nginx for the port it is handed and returns false on any
    // failure. A returned port of 0 is treated below as not started.
    m_port = startOnFreeLoopbackPort(
        m_process,
        [&](quint16 port) {
            if (!configure(port)) {
                m_error = QStringLiteral("cannot write the nginx configuration");
                return false;
            }
            // -p sets the prefix, -c the configuration and -e the error log, all inside the
            // private folder. "daemon off;" keeps nginx in the foreground, so m_process is the
            // server itself and can stop it.
            m_process.start(QString::fromLatin1(kExecutable),
                            {QStringLiteral("-p"), dir, QStringLiteral("-c"), dir + QStringLiteral("/nginx.conf"),
                             QStringLiteral("-e"), dir + QStringLiteral("/error.log"), QStringLiteral("-g"),
                             QStringLiteral("daemon off;")});
            if (!m_process.waitForStarted(5000)) {
                m_error = m_process.errorString();
                return false;
            }
            return true;
        },
        10000);
    m_running = m_port != 0;
    // When no earlier step recorded a reason, nginx's own output becomes the message.
    if (!m_running && m_error.isEmpty())
        m_error = QStringLiteral("nginx did not start: ") + QString::fromUtf8(m_process.readAll());
}

NginxServer::~NginxServer()
{
    // There is nothing to stop when nginx never started or has already exited.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // nginx gets five seconds to exit after SIGTERM before it is killed.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QUrl NginxServer::url(const QString &path) const
{
    const QString scheme = m_options.tlsWithHttp2 ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_port) + path);
}

QString NginxServer::certificateFile() const
{
    return m_options.tlsWithHttp2 ? m_folder.filePath(QStringLiteral("cert.pem")) : QString();
}

QList<NginxLogLine> NginxServer::accessLog() const
{
    QFile file(m_folder.filePath(QStringLiteral("access.log")));
    // Before nginx has logged anything the file may not exist yet, which gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<NginxLogLine> lines;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(u'|');
        // Lines with fewer than seven fields are skipped: this covers the empty piece after the
        // final newline and any line nginx is still writing.
        if (fields.size() < 7)
            continue;
        NginxLogLine line;
        line.connection = fields[0].toLongLong();
        line.protocol = fields[1];
        line.status = fields[2].toInt();
        // nginx writes "-" for an absent variable, so a request without a Range header gets an
        // empty range.
        line.range = fields[3] == QStringLiteral("-") ? QString() : fields[3];
        line.endMs = milliseconds(fields[4]);
        // $request_time is a duration, so the start is the end minus it. For example, $msec
        // 1000.250 with $request_time 0.050 gives endMs 1000250 and startMs 1000200.
        line.startMs = line.endMs - milliseconds(fields[5]);
        // The request line is the last field so that any '|' inside it is joined back instead of
        // cut.
        line.request = fields.mid(6).join(u'|');
        lines.append(line);
    }
    return lines;
}

// Self-signed for the address 127.0.0.1, so the certificate is its own authority.
bool NginxServer::makeCertificate()
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   m_folder.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   m_folder.filePath(QStringLiteral("cert.pem"))});
    // A timeout, a crash or a nonzero exit all count as failure, and openssl's output is kept for
    // the message.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl could not make a certificate: ") + QString::fromUtf8(openssl.readAll());
        return false;
    }
    return true;
}

} // namespace pelumbra::test
