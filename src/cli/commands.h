#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QStringList>

namespace pelumbra::cli {

// Each command takes the arguments after the program name and returns the exit status.
int runList(const QStringList &arguments);
int runConvert(const QStringList &arguments);
int runDownloads(const QStringList &arguments);

// The --list lines for these records; returns 0.
int printList(const QList<DownloadItem> &items);

// The full --help text.
QString helpText();

} // namespace pelumbra::cli
