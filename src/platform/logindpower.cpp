#include "platform/logindpower.h"

#include "platform/language.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace pelumbra::platform {

namespace {

constexpr int kCallTimeoutMs = 25000;

QDBusMessage managerCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                          QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"), method);
}

QString verb(PowerControl::Action action)
{
    return action == PowerControl::Action::Suspend ? QStringLiteral("Suspend") : QStringLiteral("PowerOff");
}

QString unreachable(const QString &detail)
{
    return translate("LogindPower", "The system's power service (logind) cannot be reached: %1").arg(detail);
}

} // namespace

LogindPower::LogindPower(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

QString LogindPower::refusal(Action action, const QString &answer)
{
    if (answer == u"yes")
        return QString();
    const bool suspend = action == Action::Suspend;
    if (answer == u"challenge")
        return suspend ? translate("LogindPower", "Suspending this computer needs an administrator's permission.")
                       : translate("LogindPower", "Powering off this computer needs an administrator's permission.");
    if (answer == u"na")
        return suspend ? translate("LogindPower", "This computer cannot be suspended.")
                       : translate("LogindPower", "This computer cannot be powered off from here.");
    return suspend ? translate("LogindPower", "The system does not allow Pelumbra to suspend this computer.")
                   : translate("LogindPower", "The system does not allow Pelumbra to power off this computer.");
}

void LogindPower::query(Action action, std::function<void(bool, const QString &)> answer)
{
    if (!m_bus.isConnected()) {
        const QString why = unreachable(m_bus.lastError().message());
        QMetaObject::invokeMethod(
            this, [answer = std::move(answer), why] { answer(false, why); }, Qt::QueuedConnection);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(managerCall(QStringLiteral("Can") + verb(action)), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, action, answer = std::move(answer)] {
        watcher->deleteLater();
        const QDBusPendingReply<QString> reply = *watcher;
        if (reply.isError()) {
            answer(false, unreachable(reply.error().message()));
            return;
        }
        const QString why = refusal(action, reply.value());
        answer(why.isEmpty(), why);
    });
}

void LogindPower::perform(Action action, std::function<void(const QString &)> answer)
{
    if (!m_bus.isConnected()) {
        const QString why = unreachable(m_bus.lastError().message());
        QMetaObject::invokeMethod(
            this, [answer = std::move(answer), why] { answer(why); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = managerCall(verb(action));
    call << false; // interactive: never ask for a password
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, action, answer = std::move(answer)] {
        watcher->deleteLater();
        if (watcher->isError()) {
            const QString detail = watcher->error().message();
            answer(action == Action::Suspend
                       ? translate("LogindPower", "The system refused to suspend this computer: %1").arg(detail)
                       : translate("LogindPower", "The system refused to power off this computer: %1").arg(detail));
            return;
        }
        answer(QString());
    });
}

} // namespace pelumbra::platform
