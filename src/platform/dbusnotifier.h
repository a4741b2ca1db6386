#pragma once

#include "platform/notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

namespace pelumbra::platform {

// Notifications through org.freedesktop.Notifications. "Permission" is the service itself:
// when something answers GetServerInformation notifications can be shown, when nothing
// does (no bus, no service, an error) they cannot. Lives on the main thread; answers are
// delivered there.
class DBusNotifier : public QObject, public Notifier
{
    Q_OBJECT
public:
    static constexpr const char *kApplicationName = "Pelumbra";
    static constexpr const char *kSoundName = "complete-download";

    explicit DBusNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    void requestPermission(std::function<void(bool granted)> answer) override;
    void post(const QString &title, const QString &body, const QString &identifier) override;

signals:
    // The service accepted a post and numbered it.
    void posted(const QString &identifier, uint notificationId);

private:
    QDBusConnection m_bus;
    // The service's id for each identifier posted, so a second post replaces the first.
    QHash<QString, uint> m_notificationIds;
};

} // namespace pelumbra::platform
