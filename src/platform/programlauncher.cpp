/*
 * Starts a program detached from a pool thread and refuses any argument that begins with a dash;
 * on every path the completion runs once, on that pool thread.
 */
#include "platform/programlauncher.h"

#include <QProcess>
#include <QThreadPool>

namespace pelumbra::platform {

void launchDetached(const QString &program, const QStringList &arguments,
                    std::function<void(std::optional<QString> error)> completion)
{
    QThreadPool::globalInstance()->start([program, arguments, completion = std::move(completion)] {
        for (const QString &argument : arguments) {
            // One such argument stops the whole launch before anything is started.
            if (argument.startsWith(QLatin1Char('-'))) {
                completion(QStringLiteral("refused to pass an argument that reads as an option: %1").arg(argument));
                return;
            }
        }
        if (!QProcess::startDetached(program, arguments))
            completion(QStringLiteral("could not start %1").arg(program));
        else
            completion(std::nullopt);
    });
}

} // namespace pelumbra::platform
