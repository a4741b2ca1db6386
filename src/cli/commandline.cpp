/*
 * Turns the program's arguments into a CommandLine, then derives from it the links and
 * per-transfer choices of a download run. parseCommandLine peels off a leading "remove" or "clear"
 * and parses the rest with QCommandLineParser. It then settles the command (help and version
 * first, --list turning a download into a listing), refuses options that belong to another
 * command, checks numbers against the settingbounds limits, and checks the positional arguments
 * for that command. Errors travel through the caller's QString, and helpers stop once it is
 * non-empty, so the first mistake found is the one reported.
 */
#include "cli/commandline.h"

#include "manager/settingbounds.h"
#include "platform/language.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

namespace pelumbra::cli {

namespace {

// An inclusive range: both ends are allowed values.
struct Bounds
{
    int lowest;
    int highest;
};

// A whole number within its bounds; a wrong one names the option and the allowed range.
std::optional<int> boundedNumber(const QCommandLineParser &parser, const QCommandLineOption &option, Bounds bounds,
                                 QString *error)
{
    // Yields none when the option is absent or an earlier check already set an error, so a chain
    // of calls keeps the first error and adds nothing after it.
    if (!parser.isSet(option) || !error->isEmpty())
        return std::nullopt;
    const QString text = parser.value(option);
    bool ok = false;
    // Surrounding blanks are dropped before conversion: " 16 " gives 16, while "16x" or an empty
    // value fails.
    const int value = text.trimmed().toInt(&ok);
    // The message names the option by its last name, the long one for options given as {short,
    // long}, e.g. "connections" for -c.
    if (!ok || value < bounds.lowest || value > bounds.highest) {
        *error = translate("DownloadRun", "--%1 must be a whole number from %2 to %3, not “%4”.")
                     .arg(option.names().constLast())
                     .arg(bounds.lowest)
                     .arg(bounds.highest)
                     .arg(text);
        return std::nullopt;
    }
    return value;
}

// The parser reports names without dashes; one letter gets a single dash, so "c" becomes "-c" and
// "json" becomes "--json".
QString dashed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

std::optional<CommandLine> parseCommandLine(const QStringList &arguments, QString *error)
{
    // Cleared first, because every later step tests error->isEmpty() to decide whether an earlier
    // step failed.
    error->clear();
    CommandLine line;
    QStringList rest = arguments;
    const QString first = rest.value(0);
    // Only the very first argument can name remove or clear; anywhere else these words stay
    // positional arguments.
    if (first == QLatin1String("remove") || first == QLatin1String("clear")) {
        line.command = first == QLatin1String("remove") ? Command::Remove : Command::Clear;
        rest.removeFirst();
    }

    QCommandLineParser parser;
    // Compacted short options let "-c16" read as -c with the value 16, and "-qV" as -q and -V.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Descriptions stay empty, because the parser does not produce the help text.
    const auto option = [](QStringList names, const QString &value = QString()) {
        return QCommandLineOption(names, QString(), value);
    };
    const QString n = QStringLiteral("N");
    const QCommandLineOption connections = option({QStringLiteral("c"), QStringLiteral("connections")}, n);
    const QCommandLineOption maxFiles = option({QStringLiteral("j"), QStringLiteral("max-files")}, n);
    const QCommandLineOption minSplit = option({QStringLiteral("min-split-mb")}, n);
    const QCommandLineOption retries = option({QStringLiteral("retries")}, n);
    const QCommandLineOption folder = option({QStringLiteral("d"), QStringLiteral("output-dir")}, QStringLiteral("DIR"));
    const QCommandLineOption output = option({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("NAME"));
    const QCommandLineOption input = option({QStringLiteral("i"), QStringLiteral("input-file")}, QStringLiteral("FILE"));
    const QCommandLineOption resume = option({QStringLiteral("resume")});
    const QCommandLineOption quiet = option({QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption printPath = option({QStringLiteral("print-path")});
    const QCommandLineOption list = option({QStringLiteral("list")});
    const QCommandLineOption json = option({QStringLiteral("json")});
    const QCommandLineOption deleteFiles = option({QStringLiteral("delete-files")});
    const QCommandLineOption help = option({QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version = option({QStringLiteral("V"), QStringLiteral("version")});
    parser.addOptions({connections, maxFiles, minSplit, retries, folder, output, input, resume, quiet, printPath, list, json,
                       deleteFiles, help, version});
    // The transfer options join the parser here and count as download-only below.
    const TransferOptionSet transfer;
    parser.addOptions(transfer.options);

    // The parser takes the first element as the program name, so a placeholder goes in front; the
    // remaining elements are parsed as options and links.
    if (!parser.parse(QStringList{QStringLiteral("pelumbra-cli")} + rest)) {
        // Unknown options are named with their dashes; any other failure, such as a missing value,
        // uses the parser's own text.
        const QStringList unknown = parser.unknownOptionNames();
        *error = unknown.isEmpty() ? parser.errorText()
                                   : translate("DownloadRun", "Unknown option “%1”. See pelumbra-cli --help.")
                                         .arg(dashed(unknown.first()));
        return std::nullopt;
    }
    // Help and version return before the combination and value checks, so "-c 999 --help" still
    // shows the help.
    if (parser.isSet(help)) {
        line.command = Command::Help;
        return line;
    }
    if (parser.isSet(version)) {
        line.command = Command::Version;
        return line;
    }
    if (parser.isSet(list)) {
        // The command is no longer Download only when remove or clear came first, and `first`
        // holds that word for the message.
        if (line.command != Command::Download) {
            *error = translate("DownloadRun", "--list cannot be combined with %1.").arg(first);
            return std::nullopt;
        }
        line.command = Command::List;
    }

    // Which options each command takes; any other one is a mistake worth naming.
    QList<const QCommandLineOption *> downloadOnly{&connections, &maxFiles, &minSplit, &retries, &folder,
                                                   &output, &input, &resume, &printPath};
    // The transfer options are kept by address; they live in `transfer`, which outlives every use
    // of this list.
    for (const QCommandLineOption &option : transfer.options)
        downloadOnly.append(&option);
    const QList<const QCommandLineOption *> listOnly{&json};
    const QList<const QCommandLineOption *> removeOnly{&deleteFiles};
    // Only the first refused option that is found sets the error; the isEmpty test leaves any
    // later ones unreported.
    const auto refuseAny = [&](const QList<const QCommandLineOption *> &options) {
        for (const QCommandLineOption *refused : options) {
            if (parser.isSet(*refused) && error->isEmpty()) {
                *error = translate("DownloadRun", "The option %1 does not apply here. See pelumbra-cli --help.")
                             .arg(dashed(refused->names().constLast()));
            }
        }
    };
    // For example "remove --connections 4 ID" fails here, naming "--connections".
    if (line.command != Command::Download)
        refuseAny(downloadOnly);
    if (line.command != Command::List)
        refuseAny(listOnly);
    if (line.command != Command::Remove && line.command != Command::Clear)
        refuseAny(removeOnly);
    // --quiet is refused with --list, on top of the download-only refusal above.
    if (line.command == Command::List)
        refuseAny({&quiet});
    // Every combination is refused before any value is checked, so a misplaced option is reported
    // ahead of a bad number.
    if (!error->isEmpty())
        return std::nullopt;

    using namespace settingbounds;
    // Each call leaves its field empty once the error is set; the single check below catches a
    // failure in any of the four.
    line.connections = boundedNumber(parser, connections, {minConnections, maxConnections}, error);
    line.maxFiles = boundedNumber(parser, maxFiles, {minConcurrentFiles, settingbounds::maxConcurrentFiles}, error);
    line.minSplitMB = boundedNumber(parser, minSplit, {minSegmentSizeMB, maxSegmentSizeMB}, error);
    line.retries = boundedNumber(parser, retries, {minRetries, settingbounds::maxRetries}, error);
    // readTransferOptions runs only when all four numbers passed, through the short-circuit of ||.
    if (!error->isEmpty() || !readTransferOptions(parser, transfer, &line.transfer, error))
        return std::nullopt;
    if (parser.isSet(folder)) {
        // A blank folder is refused; any other path is made absolute against the current folder
        // and cleaned, so "a/../b" run from /home/u becomes "/home/u/b".
        if (parser.value(folder).trimmed().isEmpty()) {
            *error = translate("DownloadRun", "The option --output-dir needs a folder.");
            return std::nullopt;
        }
        line.outputFolder = QDir::cleanPath(QDir(parser.value(folder)).absolutePath());
    }
    if (parser.isSet(output)) {
        const QString name = parser.value(output);
        // The name must be a bare file name: "x/y", "  ", "." and ".." are all refused.
        if (name.contains(QLatin1Char('/')) || name.trimmed().isEmpty() || name == QLatin1String(".")
            || name == QLatin1String("..")) {
            *error = translate("DownloadRun", "--output takes a file name without “/”, not “%1”; choose the folder with -d.")
                         .arg(name);
            return std::nullopt;
        }
        line.outputName = name;
    }
    // Kept as given, "-" included; the file is read later, in linksToDownload.
    if (parser.isSet(input))
        line.inputFile = parser.value(input);
    line.resumeAll = parser.isSet(resume);
    line.quiet = parser.isSet(quiet);
    line.printPath = parser.isSet(printPath);
    line.json = parser.isSet(json);
    line.deleteFiles = parser.isSet(deleteFiles);
    // Arguments after "--" land here as well, even when they start with a dash.
    line.arguments = parser.positionalArguments();

    switch (line.command) {
    case Command::List:
    case Command::Clear:
        if (!line.arguments.isEmpty()) {
            *error = translate("DownloadRun", "%1 takes no arguments, not “%2”.")
                         .arg(line.command == Command::List ? QStringLiteral("--list") : QStringLiteral("clear"),
                              line.arguments.first());
            return std::nullopt;
        }
        break;
    case Command::Remove:
        if (line.arguments.isEmpty()) {
            *error = translate("DownloadRun", "remove needs the id of at least one transfer (see pelumbra-cli --list).");
            return std::nullopt;
        }
        break;
    case Command::Download:
        // A download needs a link, an input file or --resume; the input file's contents are not
        // checked yet.
        if (line.arguments.isEmpty() && !line.inputFile && !line.resumeAll) {
            *error = translate("DownloadRun", "No link given. See pelumbra-cli --help.");
            return std::nullopt;
        }
        // The count of links for --output is checked in linksToDownload, once the input file has
        // been read.
        if (line.outputName && line.resumeAll) {
            *error = translate("DownloadRun", "--output names the file of one link; it cannot go with --resume.");
            return std::nullopt;
        }
        break;
    case Command::Help:
    case Command::Version:
        break;
    }
    return line;
}

// A path of "-" opens stdin; otherwise the comma expression sets the file name and then opens it
// read-only.
std::optional<QStringList> readInputFile(const QString &path, QString *error)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = translate("DownloadRun", "The input file “%1” could not be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QStringList links;
    while (!file.atEnd()) {
        // Each line is decoded as UTF-8 and trimmed, so an indented "# note" is skipped too, and
        // line endings, "\r" included, are dropped.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            links.append(line);
    }
    return links;
}

// Only the options that were given are copied; the others stay empty, so the transfer's own
// choices for them remain.
TransferChoices choicesOf(const CommandLine &line)
{
    TransferChoices choices;
    if (line.outputFolder)
        choices.folder = line.outputFolder;
    if (line.outputName)
        choices.fileName = line.outputName;
    if (line.connections)
        choices.connections = line.connections;
    if (line.minSplitMB)
        choices.minimumSegmentSizeMB = line.minSplitMB;
    if (line.transfer.checksum)
        choices.checksum = line.transfer.checksum;
    // 0 replaces a transfer's own limit with none.
    if (line.transfer.limitRate)
        choices.speedLimit = line.transfer.limitRate;
    return choices;
}

// The arguments come first, then the input file's lines, each in its own order.
std::optional<QStringList> linksToDownload(const CommandLine &line, QString *error)
{
    QStringList links = line.arguments;
    if (line.inputFile) {
        const std::optional<QStringList> read = readInputFile(*line.inputFile, error);
        if (!read)
            return std::nullopt;
        links += *read;
    }
    // The count includes the input file's links, so "-o name -i list" fails when the list holds
    // two links.
    if (line.outputName && links.size() != 1) {
        *error = translate("DownloadRun", "--output names the file of one link, but %1 links were given.").arg(links.size());
        return std::nullopt;
    }
    if (line.transfer.checksum && links.size() != 1) {
        *error = translate("DownloadRun", "--checksum is the checksum of one file, but %1 links were given.")
                     .arg(links.size());
        return std::nullopt;
    }
    // --resume alone may give no links; then the empty list means "resume, add nothing".
    if (links.isEmpty() && !line.resumeAll) {
        *error = translate("DownloadRun", "No link given. See pelumbra-cli --help.");
        return std::nullopt;
    }
    // They are kept with the transfers of the links given; --resume alone names none.
    if (links.isEmpty() && (!line.transfer.site.isEmpty() || line.transfer.cookies)) {
        *error = translate("DownloadRun", "--header, --referer, --user-agent and --load-cookies go with the links "
                                          "given; --resume alone gives none.");
        return std::nullopt;
    }
    // A transfer keeps its own limit: --resume alone has no transfer to give one to.
    if (links.isEmpty() && line.transfer.limitRate) {
        *error = translate("DownloadRun", "--limit-rate is the limit of the files of the links given; --resume alone "
                                          "gives none. --total-limit-rate limits all files together.");
        return std::nullopt;
    }
    return links;
}

} // namespace pelumbra::cli
