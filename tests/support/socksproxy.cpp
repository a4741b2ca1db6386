#include "support/socksproxy.h"

#include "support/childprocess.h"

#include "support/loopbackport.h"

#include <QStandardPaths>

namespace pelumbra::test {

SocksProxy::SocksProxy(const QString &user, const QString &password)
{
    const QString program = QStandardPaths::findExecutable(QLatin1String(kExecutable));
    if (program.isEmpty()) {
        m_problem = QStringLiteral("microsocks is not installed (scripts/setup.sh installs it)");
        return;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_port = startOnFreeLoopbackPort(m_process, [&](quint16 port) {
        QStringList arguments{QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port)};
        // An empty user name means no authentication, and the password is then not passed at all.
        if (!user.isEmpty())
            arguments << QStringLiteral("-u") << user << QStringLiteral("-P") << password;
        m_process.start(program, arguments);
        return m_process.waitForStarted(5000);
    });
    if (m_port == 0)
        m_problem = QStringLiteral("microsocks did not start on a free port");
}

SocksProxy::~SocksProxy()
{
    stopChildProcess(m_process);
}

} // namespace pelumbra::test
