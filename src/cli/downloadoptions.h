#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pelumbra::cli {

// The download command's options: settings for this run only, never stored.
struct DownloadOptions
{
    std::optional<int> connections;
    std::optional<QString> outputFolder;
    std::optional<int> maxFiles;
    std::optional<int> minSplitMB;
    bool resumeAll = false;
    bool help = false;
    QStringList links;
};

// Reads the arguments after the program name. On a usage error returns none and sets `error`
// to a readable text.
std::optional<DownloadOptions> parseDownloadOptions(const QStringList &arguments, QString *error);

// The options of a download run; none after a usage error (printed), --help (printed) or
// nothing to do (the help printed), with the exit status in `status`.
std::optional<DownloadOptions> downloadOptionsToRun(const QStringList &arguments, int *status);

} // namespace pelumbra::cli
