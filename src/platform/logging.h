#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUrl>

namespace pelumbra::platform {

// Diagnostics of the platform layer (pelumbra.platform) and of the HTTP client
// (pelumbra.http). Debug lines are off by default: QT_LOGGING_RULES="pelumbra.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)

// A link as it may appear in a log: without its user name, password and query, which may
// carry secrets (https://user:secret@host/file?token=...).
QString loggableUrl(const QUrl &url);

} // namespace pelumbra::platform
