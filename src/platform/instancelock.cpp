#include "platform/instancelock.h"
#include "platform/logging.h"

#include "platform/language.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace pelumbra::platform {

InstanceLock::InstanceLock()
    : InstanceLock(defaultPath())
{
}

InstanceLock::InstanceLock(const QString &path)
    : m_path(path), m_file(std::make_unique<QLockFile>(path))
{
    // A running holder keeps the lock however long it runs; only a dead holder's lock is stale.
    m_file->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

QString InstanceLock::defaultPath()
{
    return QDir(dataFolder()).filePath(QStringLiteral("pelumbra.lock"));
}

bool InstanceLock::tryLock()
{
    if (m_file->isLocked())
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (m_file->tryLock(0)) {
        qCDebug(lcPlatform) << "data folder lock taken:" << m_path;
        m_message.clear();
        return true;
    }
    m_message = refusal();
    qCDebug(lcPlatform) << "data folder lock refused:" << m_message;
    return false;
}

QString InstanceLock::refusal() const
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(m_path).absolutePath());
    if (m_file->error() != QLockFile::LockFailedError) {
        return translate(
                   "InstanceLock", "Could not create the lock file %1. Check that its folder is writable.")
            .arg(QDir::toNativeSeparators(m_path));
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_file->getLockInfo(&pid, &host, &application))
        return translate(
                   "InstanceLock", "Another Pelumbra program is already using %1. Quit it and try again.")
            .arg(folder);
    if (application.isEmpty() || host.isEmpty())
        return translate("InstanceLock",
                         "Another Pelumbra program (process %1) is already using %2. Quit it and try again.")
            .arg(QString::number(pid), folder);
    return translate("InstanceLock",
                     "Another Pelumbra program (%1, process %2 on %3) is already using %4. Quit it and try again.")
        .arg(application, QString::number(pid), host, folder);
}

} // namespace pelumbra::platform
