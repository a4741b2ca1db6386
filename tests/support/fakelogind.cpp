/*
 * Puts the fake logind object and its name on a bus and takes them off again. It records each
 * Suspend or PowerOff call and answers with an OperationInProgress error while refuseWith is set.
 */
#include "support/fakelogind.h"

namespace pelumbra::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
} // namespace

bool FakeLogind::registerOn(QDBusConnection bus)
{
    // The name is claimed only after the object is registered.
    return bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots) && bus.registerService(kService);
}

void FakeLogind::unregisterFrom(QDBusConnection bus)
{
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
}

void FakeLogind::record(const QString &method, bool interactive)
{
    requests.append({method, interactive});
    // The request is recorded even when refused, so tests can count refused calls too.
    if (!refuseWith.isEmpty())
        sendErrorReply(QStringLiteral("org.freedesktop.login1.OperationInProgress"), refuseWith);
}

} // namespace pelumbra::test
