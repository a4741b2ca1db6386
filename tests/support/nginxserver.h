#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace pelumbra::test {

// A private nginx on 127.0.0.1 serving one folder, with its configuration, logs and temporary
// folders in a temporary folder of its own. Stopped when the object goes.
class NginxServer
{
public:
    static constexpr const char *kExecutable = "/usr/sbin/nginx";

    // Empty when nginx can run here; otherwise why not (for GTEST_SKIP).
    static QString unavailableReason();

    explicit NginxServer(const QString &servedFolder);
    ~NginxServer();
    NginxServer(const NginxServer &) = delete;
    NginxServer &operator=(const NginxServer &) = delete;

    // False when it did not start; errorText() says why.
    bool isRunning() const { return m_running; }
    QString errorText() const { return m_error; }

    quint16 port() const { return m_port; }
    QUrl url(const QString &path) const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
    QString m_error;
};

} // namespace pelumbra::test
