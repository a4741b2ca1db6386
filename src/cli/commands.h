#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace pelumbra {
class DownloadManager;
namespace platform {
class HttpClient;
}
} // namespace pelumbra

namespace pelumbra::cli {

struct CommandLine;

// Each command returns the exit status (cli/exitstatus.h).
int runList(const CommandLine &line);
int runRemove(const CommandLine &line);
int runConvert(const QStringList &arguments);
int runDownloads(const CommandLine &line, const std::shared_ptr<platform::HttpClient> &http);
// --relink ID URL, with the manager of runDownloads.
int runRelink(const CommandLine &line, DownloadManager &manager);

// The --list output for these records (as lines, or as JSON for --json).
int printList(const QList<DownloadItem> &items, bool json);

// The --help text: short and grouped; the manual page has the rest.
QString helpText();

} // namespace pelumbra::cli
