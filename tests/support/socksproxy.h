#pragma once

#include <QProcess>
#include <QString>

namespace pelumbra::test {

// A SOCKS5 proxy (microsocks) on 127.0.0.1 with a port of its own, asking for a user name and
// password when given; stopped when the object goes.
class SocksProxy
{
public:
    static constexpr const char *kExecutable = "microsocks";

    SocksProxy(const QString &user = QString(), const QString &password = QString());
    ~SocksProxy();
    SocksProxy(const SocksProxy &) = delete;
    SocksProxy &operator=(const SocksProxy &) = delete;

    // Empty when it runs; otherwise why not (for GTEST_SKIP when microsocks is not installed).
    QString problem() const { return m_problem; }
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_problem;
};

} // namespace pelumbra::test
