#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace pelumbra::test {

struct NginxOptions
{
    // HTTPS with HTTP/2 offered by ALPN, with a self-signed certificate for 127.0.0.1 that
    // clients trust through certificateFile().
    bool tlsWithHttp2 = false;
    // nginx's limit_rate ("512k"): each request's answer is paced on its own, also every stream
    // of one HTTP/2 connection. Empty: as fast as it goes.
    QString limitRate;
};

// One request as nginx logged it when it ended.
struct NginxLogLine
{
    qint64 connection = 0; // nginx's serial of the TCP connection that carried it
    QString protocol;      // "HTTP/1.1", "HTTP/2.0"
    QString request;       // "GET /file.bin HTTP/2.0"
    int status = 0;
    QString range;      // the Range header asked for; empty when none
    qint64 startMs = 0; // since the epoch, when nginx began reading the request
    qint64 endMs = 0;   // when it sent the last byte
};

// A private nginx on 127.0.0.1 serving one folder, with its configuration, logs and temporary
// folders in a temporary folder of its own. Stopped when the object goes.
class NginxServer
{
public:
    static constexpr const char *kExecutable = "/usr/sbin/nginx";

    // Empty when nginx can run here; otherwise why not (for GTEST_SKIP).
    static QString unavailableReason();

    explicit NginxServer(const QString &servedFolder, const NginxOptions &options = {});
    ~NginxServer();
    NginxServer(const NginxServer &) = delete;
    NginxServer &operator=(const NginxServer &) = delete;

    // False when it did not start; errorText() says why.
    bool isRunning() const { return m_running; }
    QString errorText() const { return m_error; }

    quint16 port() const { return m_port; }
    // http://, or https:// with tlsWithHttp2.
    QUrl url(const QString &path) const;
    // The certificate a client trusts as its authority with tlsWithHttp2; empty otherwise.
    QString certificateFile() const;

    // The requests that ended so far, in the order nginx logged them.
    QList<NginxLogLine> accessLog() const;

private:
    bool makeCertificate();

    QTemporaryDir m_folder;
    QProcess m_process;
    NginxOptions m_options;
    quint16 m_port = 0;
    bool m_running = false;
    QString m_error;
};

} // namespace pelumbra::test
