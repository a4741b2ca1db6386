#include "platform/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace pelumbra::platform {

QString dataFolder()
{
    // GenericDataLocation is $XDG_DATA_HOME (or ~/.local/share) and does not depend on the
    // application name being set, so the desktop application and the CLI agree.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base)
        .filePath(QStringLiteral("Pelumbra"));
}

QString defaultDownloadFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? homeFolder() : downloads;
}

QString homeFolder()
{
    return QDir::homePath();
}

} // namespace pelumbra::platform
