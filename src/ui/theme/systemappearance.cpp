/*
 * Decides whether the desktop is dark and keeps that answer current. The constructor first guesses
 * from the application palette. It then asks the session bus's settings portal asynchronously. A
 * numeric reply goes through darkFromPortalValue and setDark, and so does each later
 * SettingChanged signal for the appearance group's color-scheme key. setDark emits darkChanged
 * only when the value really changes. Without a bus or a usable reply, the palette's guess stays.
 */
#include "ui/theme/systemappearance.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace pelumbra::ui {

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// The portal wraps its answer in one or two variants, depending on its version.
QVariant unwrap(QVariant value)
{
    // Both checks are needed because the loop removes one QDBusVariant layer per pass. A value
    // holding QDBusVariant(QDBusVariant(1)) takes two passes and yields 1, while a plain number
    // never enters the loop.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

SystemAppearance::SystemAppearance(QObject *parent) : QObject(parent)
{
    // The palette exists only in a GUI application; under a plain core application, or with no
    // application, the starting value stays false.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        m_dark = darkFromWindowColour(QGuiApplication::palette().color(QPalette::Window));
    // The portal is asked after the palette guess, so a portal answer that arrives later overrides
    // it.
    askPortal();
}

std::optional<bool> SystemAppearance::darkFromPortalValue(const QVariant &value)
{
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    // Any number other than 1 means not dark, so an unlisted value such as 3 also gives false.
    return scheme == 1;
}

bool SystemAppearance::darkFromWindowColour(const QColor &window)
{
    return window.lightnessF() < 0.5;
}

void SystemAppearance::askPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The signal is subscribed before the Read is sent, so a change made while the read is pending
    // is not lost.
    bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    call << kAppearanceGroup << kColorSchemeKey;
    // The call gives up after 2000 ms. The watcher is parented to this object and is also deleted
    // as soon as it reports.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // An error reply, such as a missing portal or a timeout, leaves the palette's value in
        // place.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return; // no portal: the palette decides
        if (const auto dark = darkFromPortalValue(reply.arguments().constFirst())) {
            m_portalAnswered = true;
            setDark(*dark);
        }
    });
}

void SystemAppearance::portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != kAppearanceGroup || key != kColorSchemeKey)
        return;
    if (const auto dark = darkFromPortalValue(value.variant())) {
        m_portalAnswered = true;
        setDark(*dark);
    }
}

void SystemAppearance::setDark(bool dark)
{
    // Equal answers from both the read and the signal emit nothing.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

} // namespace pelumbra::ui
