/*
 * Talks to the desktop notification service on the given bus with asynchronous calls, whose
 * replies come back as signals on this object's thread. requestPermission counts any successful
 * GetServerInformation reply as consent. post sends Notify and passes back the id the service gave
 * to an earlier post with the same identifier.
 */
#include "platform/dbusnotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace pelumbra::platform {

namespace {

// Ten seconds per call; a service that stays silent longer ends the call with an error, which
// reads as "not granted" or a dropped post.
constexpr int kCallTimeoutMs = 10000;

QDBusMessage notificationsCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.Notifications"), method);
}

} // namespace

DBusNotifier::DBusNotifier(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

void DBusNotifier::requestPermission(std::function<void(bool granted)> answer)
{
    if (!m_bus.isConnected()) {
        // Queued rather than called directly, so the answer never runs inside the caller's own
        // call, just as on the bus path.
        QMetaObject::invokeMethod(
            this, [answer = std::move(answer)] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage call = notificationsCall(QStringLiteral("GetServerInformation"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answer = std::move(answer)] {
        watcher->deleteLater();
        answer(!watcher->isError());
    });
}

void DBusNotifier::post(const QString &title, const QString &body, const QString &identifier)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("sound-name"), QString::fromLatin1(kSoundName)}};
    // Notify's arguments in order: application name, the id to replace (0 asks for a new
    // notification), no icon, summary, body, no actions, hints, and -1 to let the server choose
    // the expiry.
    call << QString::fromLatin1(kApplicationName) << m_notificationIds.value(identifier, 0u) << QString()
         << title << body << QStringList() << hints << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, identifier] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            return;
        // A failed reply returns above, so any id stored earlier for this identifier stays in
        // place.
        m_notificationIds.insert(identifier, reply.value());
        emit posted(identifier, reply.value());
    });
}

} // namespace pelumbra::platform
