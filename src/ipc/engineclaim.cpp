/*
 * Decides whether this process owns the engine or talks to the process that does, trying the lock
 * and the connection again until a deadline.
 */
#include "ipc/engineclaim.h"

#include "ipc/engineaddress.h"
#include "platform/instancelock.h"
#include "platform/language.h"

#include <QDeadlineTimer>
#include <QThread>

namespace pelumbra::ipc {

namespace {
constexpr int kRetryMs = 100;
constexpr int kGreetingTimeoutMs = 5000;
} // namespace

QJsonObject helloRequest()
{
    return message(QStringLiteral("hello"));
}

EngineClaim claimEngine(platform::InstanceLock &lock, int waitMs)
{
    EngineClaim claim;
    QString error;
    // Without a socket path only the lock is retried, and the path's reason is what the user
    // finally sees.
    const std::optional<QString> path = engineSocketPath(&error);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (lock.tryLock()) {
            claim.role = EngineClaim::Role::Owner;
            return claim;
        }
        if (path) {
            auto client = std::make_unique<EngineClient>();
            if (client->connectTo(*path) && client->send(helloRequest())) {
                const std::optional<QJsonObject> greeting = client->waitForMessage(kGreetingTimeoutMs);
                // Any other answer, or none within five seconds, counts as no owner yet and is
                // retried.
                if (greeting && greeting->value(QStringLiteral("type")).toString() == QLatin1String("owner")) {
                    claim.role = EngineClaim::Role::Client;
                    claim.client = std::move(client);
                    claim.owner = *greeting;
                    return claim;
                }
                error = greeting ? greeting->value(QStringLiteral("error")).toString() : client->error();
            }
        }
        // Checked after one full try, so even a zero wait makes one attempt; between tries the
        // loop sleeps 100 ms.
        if (deadline.hasExpired())
            break;
        QThread::msleep(kRetryMs);
    }
    // The lock's own text comes first; the last connection problem, if there was one, is added
    // after it.
    claim.error = lock.message();
    if (!error.isEmpty())
        claim.error += QLatin1Char(' ') + translate("EngineClaim", "It does not take requests from other programs: %1").arg(error);
    return claim;
}

} // namespace pelumbra::ipc
