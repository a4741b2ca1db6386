#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace pelumbra::test {

// A stand-in for the desktop's notification daemon, registered as
// org.freedesktop.Notifications on a (private) bus; it records every Notify call.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification
    {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QVariantMap hints;
        uint id = 0;
    };

    // Registers the service and object on `bus`; false when the name is taken.
    bool registerOn(QDBusConnection bus);
    void unregisterFrom(QDBusConnection bus);

    QList<Notification> notifications;
    int serverInformationRequests = 0;

public slots:
    Q_SCRIPTABLE QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                             const QString &summary, const QString &body, const QStringList &actions,
                             const QVariantMap &hints, int expireTimeout);

private:
    uint m_nextId = 1;
};

} // namespace pelumbra::test
