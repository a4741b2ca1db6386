#pragma once

#include <QStringList>

#include <memory>

namespace pelumbra::platform {
class HttpClient;
}

namespace pelumbra::cli {

// Each command takes the arguments after the program name and returns the exit status.
int runList(const QStringList &arguments);
int runConvert(const QStringList &arguments);
int runDownloads(const QStringList &arguments, const std::shared_ptr<platform::HttpClient> &http);

// The full --help text.
QString helpText();

} // namespace pelumbra::cli
