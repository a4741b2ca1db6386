#pragma once

#include <QStringList>

namespace pelumbra::cli {

struct CommandLine;

// Each command returns the exit status (cli/exitstatus.h).
int runList(const CommandLine &line);
int runRemove(const CommandLine &line);
int runConvert(const QStringList &arguments);
int runDownloads(const CommandLine &line);

// The --help text: short and grouped; the manual page has the rest.
QString helpText();

} // namespace pelumbra::cli
