#include "cli/commands.h"
#include "platform/httpclient.h"
#include "platform/instancelock.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelumbra-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELUMBRA_VERSION));

    QStringList arguments = app.arguments().mid(1);
    const QString first = arguments.value(0);
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        QTextStream(stdout) << pelumbra::cli::helpText();
        return 0;
    }
    if (first == QLatin1String("--version")) {
        QTextStream(stdout) << "pelumbra-cli " << PELUMBRA_VERSION << '\n';
        return 0;
    }
    if (first == QLatin1String("convert"))
        return pelumbra::cli::runConvert(arguments.mid(1));

    // The other commands use the list and the preferences: one process per data folder.
    pelumbra::platform::InstanceLock lock;
    if (!lock.tryLock()) {
        QTextStream(stderr) << lock.message() << '\n';
        return 3;
    }
    if (first == QLatin1String("--list"))
        return pelumbra::cli::runList(arguments.mid(1));
    // Made after the application object, so the network thread ends before it goes.
    const auto http = std::make_shared<pelumbra::platform::HttpClient>();
    return pelumbra::cli::runDownloads(arguments, http);
}
