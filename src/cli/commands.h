#pragma once

#include <QStringList>

namespace pelumbra::cli {

// Each command takes the arguments after the program name and returns the exit status.
int runList(const QStringList &arguments);
int runConvert(const QStringList &arguments);
int runDownloads(const QStringList &arguments);

// The full --help text.
QString helpText();

} // namespace pelumbra::cli
