#include "platform/dbusnotifier.h"
#include "platform/gioworkspace.h"

namespace pelumbra::platform {

std::shared_ptr<Workspace> systemWorkspace()
{
    static const auto workspace = std::make_shared<GioWorkspace>(QDBusConnection::sessionBus());
    return workspace;
}

std::shared_ptr<Notifier> systemNotifier()
{
    static const auto notifier = std::make_shared<DBusNotifier>(QDBusConnection::sessionBus());
    return notifier;
}

} // namespace pelumbra::platform
