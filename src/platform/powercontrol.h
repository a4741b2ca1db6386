#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace pelumbra::platform {

// Suspending or switching off the computer, behind the two operations the program needs.
class PowerControl
{
public:
    enum class Action { Suspend,
                        PowerOff };

    virtual ~PowerControl() = default;

    // Whether the action is allowed without asking for a password; `why` is readable and empty
    // when it is. Answered later, on the main thread.
    virtual void query(Action action, std::function<void(bool allowed, const QString &why)> answer) = 0;
    // Asks the system to do it, never asking for a password; the answer is empty on success,
    // else a readable reason. Answered later, on the main thread.
    virtual void perform(Action action, std::function<void(const QString &error)> answer) = 0;
};

} // namespace pelumbra::platform
