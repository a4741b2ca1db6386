#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace pelumbra::platform {

// The desktop's notification service, behind the two operations the program needs.
class Notifier
{
public:
    virtual ~Notifier() = default;

    // Asks whether notifications can be shown; the answer arrives later, on any thread.
    virtual void requestPermission(std::function<void(bool granted)> answer) = 0;

    // Posts one notification at once; failures are not reported. A second post with the
    // same identifier replaces the first one where the service allows it.
    virtual void post(const QString &title, const QString &body, const QString &identifier) = 0;
};

// The desktop's real notification service (org.freedesktop.Notifications on the session bus),
// one per process.
std::shared_ptr<Notifier> systemNotifier();

} // namespace pelumbra::platform
