/*
 * Decides from the program's arguments whether a browser started the host for our extension, and
 * names the caller.
 */
#include "nativehost/callerpolicy.h"

namespace pelumbra::nativehost {

QString chromiumOrigin()
{
    return QStringLiteral("chrome-extension://%1/").arg(QLatin1String(kChromiumExtensionId));
}

bool isAllowedCaller(const QStringList &arguments, QString *caller)
{
    const QString first = arguments.value(0);
    if (first.startsWith(QLatin1String("chrome-extension://"))) {
        *caller = first;
        return first == chromiumOrigin();
    }
    // Firefox: <manifest path> <add-on id>
    *caller = arguments.value(1);
    // With fewer than two arguments the caller is empty.
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String(kFirefoxAddonId);
}

} // namespace pelumbra::nativehost
