/*
 * Puts the fake notification daemon and its name on a bus and takes them off again.
 * GetServerInformation counts its calls and fills fixed out-values. Notify records every call,
 * together with the id it returns.
 */
#include "support/fakenotificationservice.h"

namespace pelumbra::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

bool FakeNotificationService::registerOn(QDBusConnection bus)
{
    // The && means the service name is not requested when registering the object fails.
    return bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots) && bus.registerService(kService);
}

void FakeNotificationService::unregisterFrom(QDBusConnection bus)
{
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
}

QString FakeNotificationService::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    ++serverInformationRequests;
    vendor = QStringLiteral("Pelumbra tests");
    version = QStringLiteral("1.0");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

uint FakeNotificationService::Notify(const QString &appName, uint replacesId, const QString &,
                                     const QString &summary, const QString &body, const QStringList &,
                                     const QVariantMap &hints, int)
{
    // For example, the first two new notifications get ids 1 and 2. A later call with replacesId 2
    // is recorded and returns 2 without moving the counter, so the next new one gets 3.
    const uint id = replacesId != 0 ? replacesId : m_nextId++;
    notifications.append({appName, replacesId, summary, body, hints, id});
    return id;
}

} // namespace pelumbra::test
