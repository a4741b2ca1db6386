// pelumbra-native-host: started by Chromium or Firefox for the Pelumbra extension; hands the
// downloads it is sent to the running Pelumbra program.
#include "nativehost/browserchannel.h"
#include "nativehost/callerpolicy.h"
#include "nativehost/hostmanifests.h"
#include "nativehost/hostsession.h"
#include "platform/language.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelumbra-native-host"));
    using namespace pelumbra::nativehost;
    // The build writes the host manifests with the host's own text of them:
    //     pelumbra-native-host --manifest chromium|firefox HOST-PATH OUTPUT-FILE
    if (app.arguments().value(1) == QLatin1String("--manifest") && app.arguments().size() == 5)
        return writeManifest(app.arguments().at(2), app.arguments().at(3), app.arguments().at(4)) ? 0 : 1;

    BrowserChannel channel(STDIN_FILENO, STDOUT_FILENO);
    QString caller;
    const bool allowed = isAllowedCaller(app.arguments().mid(1), &caller);
    HostSession session(HostSession::Options{});
    for (;;) {
        const BrowserChannel::Incoming incoming = channel.read();
        switch (incoming.status) {
        case BrowserChannel::Status::Ended:
            return 0;
        case BrowserChannel::Status::Broken:
            channel.write(HostSession::refusal(incoming.error));
            return 1;
        case BrowserChannel::Status::Malformed:
            if (!channel.write(HostSession::refusal(incoming.error)))
                return 1;
            continue;
        case BrowserChannel::Status::Message:
            break;
        }
        const QJsonObject answer = allowed
            ? session.answer(incoming.message)
            : HostSession::refusal(pelumbra::translate("NativeHost", "Pelumbra does not take requests from %1.")
                                       .arg(caller.isEmpty() ? pelumbra::translate("NativeHost", "an unknown program") : caller));
        if (!channel.write(answer))
            return 1;
    }
}
