#pragma once

#include "platform/powercontrol.h"

#include <QDBusConnection>
#include <QObject>

namespace pelumbra::platform {

// Suspend and power off through logind (org.freedesktop.login1.Manager: CanSuspend / Suspend,
// CanPowerOff / PowerOff, always non-interactive, so no password dialog appears behind the
// user's back). Given the system bus in the program, a private bus in tests. Lives on the main
// thread; answers arrive there.
class LogindPower : public QObject, public PowerControl
{
    Q_OBJECT
public:
    explicit LogindPower(const QDBusConnection &bus, QObject *parent = nullptr);

    void query(Action action, std::function<void(bool allowed, const QString &why)> answer) override;
    void perform(Action action, std::function<void(const QString &error)> answer) override;

    // logind's answer to CanSuspend / CanPowerOff ("yes", "no", "challenge", "na") as a reason;
    // empty for "yes".
    static QString refusal(Action action, const QString &answer);

private:
    QDBusConnection m_bus;
};

} // namespace pelumbra::platform
