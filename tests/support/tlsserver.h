#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace pelumbra::test {

// An HTTPS server on 127.0.0.1 (openssl s_server -WWW) serving `hello.txt`, with a certificate
// for the address 127.0.0.1 only, signed by a certificate authority of its own made for the test.
// Stopped when the object goes.
class TlsServer
{
public:
    static constexpr const char *kBody = "hello over tls\n";

    TlsServer();
    ~TlsServer();
    TlsServer(const TlsServer &) = delete;
    TlsServer &operator=(const TlsServer &) = delete;

    // Empty when it runs; otherwise why not.
    QString problem() const { return m_problem; }
    // The test authority's certificate, which a client must trust.
    QString authorityFile() const { return m_folder.filePath(QStringLiteral("ca.pem")); }
    // https://<host>:<port>/hello.txt
    QUrl url(const QString &host = QStringLiteral("127.0.0.1")) const;

private:
    bool openssl(const QStringList &arguments);

    QTemporaryDir m_folder;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_problem;
};

} // namespace pelumbra::test
