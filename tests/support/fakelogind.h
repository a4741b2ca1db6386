#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>

namespace pelumbra::test {

// A stand-in for logind's manager object, registered as org.freedesktop.login1 on a private bus.
// It answers the "Can" questions as told and records every Suspend / PowerOff request instead of
// doing anything.
class FakeLogind : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Request
    {
        QString method;
        bool interactive = true;
    };

    bool registerOn(QDBusConnection bus);
    void unregisterFrom(QDBusConnection bus);

    QString canSuspend = QStringLiteral("yes");
    QString canPowerOff = QStringLiteral("yes");
    // When not empty, Suspend and PowerOff answer with this D-Bus error message.
    QString refuseWith;
    QList<Request> requests;

public slots:
    Q_SCRIPTABLE QString CanSuspend() { return canSuspend; }
    Q_SCRIPTABLE QString CanPowerOff() { return canPowerOff; }
    Q_SCRIPTABLE void Suspend(bool interactive) { record(QStringLiteral("Suspend"), interactive); }
    Q_SCRIPTABLE void PowerOff(bool interactive) { record(QStringLiteral("PowerOff"), interactive); }

private:
    void record(const QString &method, bool interactive);
};

} // namespace pelumbra::test
