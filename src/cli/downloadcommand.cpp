#include "cli/commands.h"
#include "cli/linkintake.h"

#include "manager/downloadmanager.h"
#include "platform/language.h"

#include <QTextStream>

namespace pelumbra::cli {

namespace {

constexpr int kUsageError = 2;

// The links among the arguments; anything that looks like an option before "--" is an error.
std::optional<QStringList> linksFrom(const QStringList &arguments, QTextStream &err)
{
    QStringList links;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            err << translate("DownloadCommand", "Unknown option: %1").arg(argument) << Qt::endl
                << translate("DownloadCommand", "Run pelumbra-cli --help for the usage.") << Qt::endl;
            return std::nullopt;
        } else {
            links.append(argument);
        }
    }
    return links;
}

} // namespace

int runDownloads(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<QStringList> links = linksFrom(arguments, err);
    if (!links)
        return kUsageError;
    if (links->isEmpty()) {
        err << helpText();
        return kUsageError;
    }

    // This command only takes the links in: queued transfers are left for a run that waits
    // for them, rather than started and cut off when the command exits.
    DownloadManager::Services services;
    services.startQueuedTransfers = false;
    DownloadManager manager(services);
    const LinkIntake intake = addLinks(manager, *links, out, err);
    return intake.status;
}

} // namespace pelumbra::cli
