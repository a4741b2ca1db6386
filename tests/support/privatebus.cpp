/*
 * Starts a dbus-daemon from a generated configuration that listens on a Unix socket inside the
 * object's temporary folder. It then reads the bus address, which the daemon prints as a line of
 * output. An empty m_address marks any failure. connect opens named connections to that address,
 * and the destructor stops the daemon through stopChildProcess.
 */
#include "support/privatebus.h"

#include "support/childprocess.h"

#include <QFile>

namespace pelumbra::test {

PrivateBus::PrivateBus()
{
    const QString config = m_folder.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    // Without the configuration file no daemon starts, and the address stays empty.
    if (!file.open(QIODevice::WriteOnly))
        return;
    // No <servicedir>: nothing installed on the machine is ever activated on this bus.
    file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                   .arg(m_folder.path())
                   .toUtf8());
    file.close();

    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                    QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(5000))
        return;
    // Waits in steps of up to five seconds until a whole line is available. If nothing more
    // arrives, readLine may yield nothing, which leaves the bus not running.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    stopChildProcess(m_daemon);
}

QDBusConnection PrivateBus::connect(const QString &name) const
{
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace pelumbra::test
