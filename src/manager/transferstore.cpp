#include "manager/transferstore.h"

#include "model/listcodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>

namespace pelumbra {

namespace {

Q_LOGGING_CATEGORY(lcListFile, "pelumbra.manager.listfile", QtWarningMsg)

// "downloads.json.corrupt-20250102-030405", with "-2", "-3"... when that name is taken.
QString asideName(const QString &path)
{
    const QString base = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

} // namespace

TransferStore::TransferStore(const QString &listPath, QObject *parent) : QObject(parent), m_listPath(listPath) {}

std::optional<int> TransferStore::index(const QUuid &id) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return row;
    }
    return std::nullopt;
}

std::optional<DownloadItem> TransferStore::item(const QUuid &id) const
{
    const std::optional<int> row = index(id);
    return row ? std::optional(m_items.at(*row)) : std::nullopt;
}

void TransferStore::insert(int row, const DownloadItem &item)
{
    row = std::clamp(row, 0, int(m_items.size()));
    m_items.insert(row, item);
    emit itemInserted(row);
    emit itemsChanged();
}

void TransferStore::update(int row, const DownloadItem &item)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    emit itemUpdated(row);
    emit itemsChanged();
}

void TransferStore::removeAt(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items.removeAt(row);
    emit itemRemoved(row);
    emit itemsChanged();
}

void TransferStore::reset(const QList<DownloadItem> &items)
{
    m_items = items;
    emit itemsReset();
    emit itemsChanged();
}

QList<DownloadItem> TransferStore::read() const
{
    QFile file(m_listPath);
    if (!file.exists())
        return {}; // first launch: nothing to read yet
    std::optional<QList<DownloadItem>> decoded;
    if (file.open(QIODevice::ReadOnly))
        decoded = ListCodec::decode(file.readAll());
    file.close();
    if (!decoded) {
        setAsideUnreadableList();
        return {};
    }
    return *decoded;
}

void TransferStore::setAsideUnreadableList() const
{
    const QString aside = asideName(m_listPath);
    if (QFile::rename(m_listPath, aside) || QFile::copy(m_listPath, aside))
        qCInfo(lcListFile) << "unreadable list file kept as" << aside;
    else
        qCWarning(lcListFile) << "unreadable list file could not be kept aside:" << m_listPath;
}

void TransferStore::persist() const
{
    QDir().mkpath(QFileInfo(m_listPath).absolutePath());
    const std::optional<QByteArray> bytes = ListCodec::encode(m_items);
    if (!bytes) {
        qCWarning(lcListFile) << "list not written: a record holds a speed that is not finite";
        return;
    }
    QSaveFile file(m_listPath);
    // Links may carry a user name and password (https://user:secret@host/...): the list is
    // readable by its owner only.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(*bytes) != bytes->size() || !file.commit())
        qCWarning(lcListFile) << "list not written:" << file.errorString();
}

} // namespace pelumbra
