/*
 * Parses the download command's options and decides whether a run should go on.
 * parseDownloadOptions reads the arguments and checks the three numbers for being positive.
 * downloadOptionsToRun wraps it: it prints the error or the help, sets the exit status, and hands
 * back options only when there are links or --resume to act on.
 */
#include "cli/downloadoptions.h"

#include "cli/commands.h"
#include "platform/language.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace pelumbra::cli {

namespace {
// The exit status for a usage error, and also for a call with nothing to do.
constexpr int kUsageErrorStatus = 2;

// Unlike boundedNumber in commandline.cpp there is no upper limit: any value of 1 or more passes.
// It does nothing once `error` is set, so the first bad option is the one named.
std::optional<int> positiveNumber(const QCommandLineParser &parser, const QCommandLineOption &option, QString *error)
{
    if (!parser.isSet(option) || !error->isEmpty())
        return std::nullopt;
    const QString text = parser.value(option);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1) {
        *error = translate("DownloadRun", "The option --%1 needs a positive whole number, not “%2”.")
                     .arg(option.names().constLast(), text);
        return std::nullopt;
    }
    return value;
}
} // namespace

std::optional<DownloadOptions> parseDownloadOptions(const QStringList &arguments, QString *error)
{
    error->clear();
    QCommandLineParser parser;
    // A single dash with a word reads as a long option: "-connections" means "--connections", and
    // "-c16" is not split into -c and 16.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption connections({QStringLiteral("c"), QStringLiteral("connections")}, QString(),
                                         QStringLiteral("N"));
    const QCommandLineOption output({QStringLiteral("d"), QStringLiteral("output-dir")}, QString(), QStringLiteral("DIR"));
    const QCommandLineOption maxFiles({QStringLiteral("j"), QStringLiteral("max-files")}, QString(), QStringLiteral("N"));
    const QCommandLineOption minSplit(QStringLiteral("min-split-mb"), QString(), QStringLiteral("N"));
    const QCommandLineOption resume(QStringLiteral("resume"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({connections, output, maxFiles, minSplit, resume, help});
    parser.addPositionalArgument(QStringLiteral("URL"), QString(), QStringLiteral("URL..."));

    // A placeholder program name goes first, since the parser treats the first element as the
    // program.
    if (!parser.parse(QStringList{QStringLiteral("pelumbra-cli")} + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    DownloadOptions options;
    options.help = parser.isSet(help);
    options.resumeAll = parser.isSet(resume);
    // These run in a chain; after one fails, the rest leave their fields empty and the check below
    // returns none.
    options.connections = positiveNumber(parser, connections, error);
    options.maxFiles = positiveNumber(parser, maxFiles, error);
    options.minSplitMB = positiveNumber(parser, minSplit, error);
    if (!error->isEmpty())
        return std::nullopt;
    // The folder is stored as given, without being made absolute.
    if (parser.isSet(output)) {
        if (parser.value(output).trimmed().isEmpty()) {
            *error = translate("DownloadRun", "The option --output-dir needs a folder.");
            return std::nullopt;
        }
        options.outputFolder = parser.value(output);
    }
    options.links = parser.positionalArguments();
    return options;
}

// `status` is written only when none is returned; with options returned it is left alone.
std::optional<DownloadOptions> downloadOptionsToRun(const QStringList &arguments, int *status)
{
    QString error;
    const std::optional<DownloadOptions> options = parseDownloadOptions(arguments, &error);
    if (!options) {
        QTextStream(stderr) << error << Qt::endl;
        *status = kUsageErrorStatus;
    } else if (options->help) {
        QTextStream(stdout) << helpText();
        *status = 0;
    } else if (options->links.isEmpty() && !options->resumeAll) {
        QTextStream(stderr) << helpText();
        *status = kUsageErrorStatus;
    } else {
        return options;
    }
    return std::nullopt;
}

} // namespace pelumbra::cli
