// Reading and writing the list file "downloads.json". The file is always rewritten whole and
// atomically; one that cannot be read is kept aside rather than overwritten.
#include "manager/downloadmanager.h"

#include "model/listcodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace pelumbra {

namespace {

Q_LOGGING_CATEGORY(lcListFile, "pelumbra.manager.listfile", QtWarningMsg)

// "downloads.json.corrupt-20250102-030405", with "-2", "-3"... when that name is taken.
QString asideName(const QString& path)
{
    const QString base = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

} // namespace

std::optional<QList<DownloadItem>> DownloadManager::readList() const
{
    QFile file(m_recordsURL);
    if (!file.exists())
        return QList<DownloadItem>(); // first launch: nothing to read yet
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ListCodec::decode(file.readAll());
}

void DownloadManager::setAsideUnreadableList() const
{
    // The list starts empty; the next write must not destroy what the user may still recover.
    const QString aside = asideName(m_recordsURL);
    if (QFile::rename(m_recordsURL, aside) || QFile::copy(m_recordsURL, aside))
        qCInfo(lcListFile) << "unreadable list file kept as" << aside;
    else
        qCWarning(lcListFile) << "unreadable list file could not be kept aside:" << m_recordsURL;
}

void DownloadManager::persist()
{
    // Failures are silent: the in-memory list goes on and the previous file stays in place.
    QDir().mkpath(QFileInfo(m_recordsURL).absolutePath());
    const std::optional<QByteArray> bytes = ListCodec::encode(m_items);
    if (!bytes) {
        qCWarning(lcListFile) << "list not written: a record holds a speed that is not finite";
        return;
    }
    QSaveFile file(m_recordsURL);
    // Links may carry a user name and password (https://user:secret@host/...): the list is
    // readable by its owner only.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(*bytes) != bytes->size() || !file.commit())
        qCWarning(lcListFile) << "list not written:" << file.errorString();
}

} // namespace pelumbra
