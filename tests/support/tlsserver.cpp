/*
 * Starts an HTTPS test server as an openssl child process. The constructor writes an extension
 * file and the served body into a temporary folder, creates a test authority and a server
 * certificate signed by it with three openssl runs, then launches s_server from that folder on a
 * free loopback port. Any failed step leaves a reason in m_problem and the port at 0. The
 * destructor stops the child.
 */
#include "support/tlsserver.h"

#include "support/childprocess.h"

#include "support/loopbackport.h"

#include <QFile>

namespace pelumbra::test {

TlsServer::TlsServer()
{
    const auto path = [this](const char *name) { return m_folder.filePath(QLatin1String(name)); };
    QFile extensions(path("server.ext"));
    QFile body(path("hello.txt"));
    if (!extensions.open(QIODevice::WriteOnly) || !body.open(QIODevice::WriteOnly)) {
        m_problem = QStringLiteral("cannot write into %1").arg(m_folder.path());
        return;
    }
    extensions.write("subjectAltName=IP:127.0.0.1\n");
    extensions.close();
    body.write(kBody);
    body.close();
    const bool made = openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                               "/CN=Pelumbra Test Authority", "-keyout", path("ca.key"), "-out", path("ca.pem")})
        && openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", path("server.key"),
                    "-out", path("server.csr")})
        && openssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                    "-CAcreateserial", "-days", "2", "-extfile", path("server.ext"), "-out", path("server.pem")});
    if (!made)
        return;
    // -WWW serves files by path relative to the working directory, so hello.txt is found in the
    // temporary folder.
    m_server.setWorkingDirectory(m_folder.path());
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_port = startOnFreeLoopbackPort(m_server, [&](quint16 port) {
        m_server.start(QStringLiteral("openssl"),
                       {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert", path("server.pem"), "-key",
                        path("server.key"), "-WWW", "-quiet"});
        return m_server.waitForStarted(5000);
    });
    // The merged output of the failed start becomes the reason.
    if (m_port == 0)
        m_problem = QStringLiteral("openssl s_server did not start: %1").arg(QString::fromUtf8(m_server.readAll()));
}

TlsServer::~TlsServer()
{
    stopChildProcess(m_server);
}

QUrl TlsServer::url(const QString &host) const
{
    return QUrl(QStringLiteral("https://%1:%2/hello.txt").arg(host).arg(m_port));
}

bool TlsServer::openssl(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // A timeout, a crash or a nonzero exit code all count as failure, and the first argument names
    // the subcommand in the message.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_problem = QStringLiteral("openssl %1 failed: %2").arg(arguments.first(), QString::fromUtf8(process.readAll()));
        return false;
    }
    return true;
}

} // namespace pelumbra::test
