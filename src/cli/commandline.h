#pragma once

#include "cli/transferoptions.h"
#include "model/transferchoices.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pelumbra::cli {

enum class Command { Download,
                     List,
                     Remove,
                     Clear,
                     Help,
                     Version };

// What the command line asks for. The download options hold for this run and the links it
// names (kept with their transfers), never for the stored preferences.
struct CommandLine
{
    Command command = Command::Download;
    std::optional<int> connections;
    std::optional<int> maxFiles;
    std::optional<int> minSplitMB;
    std::optional<int> retries;          // new attempts after a failed connection
    std::optional<QString> outputFolder; // absolute
    std::optional<QString> outputName;
    std::optional<QString> inputFile; // "-" for stdin
    bool resumeAll = false;
    bool quiet = false;
    bool printPath = false;
    bool json = false;
    bool deleteFiles = false;
    TransferOptions transfer;
    // The links (for a download) or the ids (for remove), in the order given.
    QStringList arguments;
};

// Reads the arguments after the program name like getopt does: "-c16", "-c 16",
// "--connections=16", "--connections 16", options after the links, and "--" ending the
// options. The first argument "remove" or "clear" names that command. None on a usage error,
// with `error` set to a text that names the argument at fault.
std::optional<CommandLine> parseCommandLine(const QStringList &arguments, QString *error);

// The links of an input file, or of stdin for "-": one a line, blank lines and lines
// starting with "#" skipped. None when it cannot be read, with `error` set.
std::optional<QStringList> readInputFile(const QString &path, QString *error);

// The links a download command names: its arguments, then those of its input file. None after
// a usage error (a file that cannot be read, --output with other than one link, no link and no
// --resume), with `error` set.
std::optional<QStringList> linksToDownload(const CommandLine &line, QString *error);

// The choices this command line makes for the transfers it names (-d, -o, -c, --min-split-mb),
// kept with each of them; a transfer that already has choices keeps those not given here.
TransferChoices choicesOf(const CommandLine &line);

} // namespace pelumbra::cli
