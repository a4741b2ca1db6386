#include "manager/transferstore.h"

#include "manager/atomicfile.h"
#include "model/listcodec.h"
#include "platform/language.h"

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

// A failed write is tried again after this long, unless a change writes it sooner.
constexpr int kRetryMilliseconds = 5000;

QString writeFailureText(const QString &listPath, const FileFault &fault)
{
    if (isDiskFull(fault)) {
        return translate("TransferStore",
                         "The disk is full: the transfer list “%1” could not be saved. Free some space; "
                         "the list is kept and saved again as soon as it can be.")
            .arg(listPath);
    }
    return translate("TransferStore",
                     "The transfer list could not be saved (%1). The list is kept and saved again as soon as it can be.")
        .arg(describe(fault));
}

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

TransferStore::TransferStore(const QString &listPath, QObject *parent) : QObject(parent), m_listPath(listPath)
{
    m_laterWrite.setSingleShot(true);
    connect(&m_laterWrite, &QTimer::timeout, this, &TransferStore::persist);
}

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
    m_encoded.insert(row, QByteArray());
    emit itemInserted(row);
    emit itemsChanged();
}

void TransferStore::update(int row, const DownloadItem &item)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    m_encoded[row].clear();
    emit itemUpdated(row);
    emit itemsChanged();
}

void TransferStore::removeAt(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items.removeAt(row);
    m_encoded.removeAt(row);
    emit itemRemoved(row);
    emit itemsChanged();
}

void TransferStore::reset(const QList<DownloadItem> &items)
{
    m_items = items;
    m_encoded = QList<QByteArray>(items.size());
    emit itemsReset();
    emit itemsChanged();
}

QList<DownloadItem> TransferStore::read()
{
    m_readProblem.reset();
    QFile file(m_listPath);
    if (!file.exists())
        return {}; // first launch: nothing to read yet
    if (!file.open(QIODevice::ReadOnly)) {
        // Not a damaged list: one this user may not read now. It stays as it is, unwritten.
        m_holdWrites = true;
        m_readProblem = translate("TransferStore",
                                  "The transfer list “%1” could not be opened: %2. It was left as it is, and "
                                  "changes made now are not saved until it can be read.")
                            .arg(m_listPath, file.errorString());
        qCWarning(lcListFile).noquote() << *m_readProblem;
        return {};
    }
    const std::optional<QList<DownloadItem>> decoded = ListCodec::decode(file.readAll());
    file.close();
    if (!decoded) {
        setAsideUnreadableList();
        return {};
    }
    return *decoded;
}

void TransferStore::setAsideUnreadableList()
{
    const QString aside = asideName(m_listPath);
    if (QFile::rename(m_listPath, aside) || QFile::copy(m_listPath, aside)) {
        m_readProblem = translate("TransferStore",
                                  "The transfer list could not be read; it was kept as “%1” and the list starts empty.")
                            .arg(aside);
    } else {
        m_holdWrites = true;
        m_readProblem = translate("TransferStore",
                                  "The transfer list “%1” could not be read, nor kept aside. It was left as it is, "
                                  "and changes made now are not saved.")
                            .arg(m_listPath);
    }
    qCWarning(lcListFile).noquote() << *m_readProblem;
}

std::optional<QByteArray> TransferStore::encodedList()
{
    // Only the records that changed since the last write are encoded again: a long list of
    // finished transfers costs a copy, not a conversion, at each write.
    for (int row = 0; row < m_items.size(); ++row) {
        if (!m_encoded.at(row).isEmpty())
            continue;
        std::optional<QByteArray> record = ListCodec::encodeRecord(m_items.at(row));
        if (!record)
            return std::nullopt;
        m_encoded[row] = std::move(*record);
    }
    return ListCodec::join(m_encoded);
}

bool TransferStore::persist()
{
    m_laterWrite.stop();
    if (m_holdWrites)
        return false;
    const std::optional<QByteArray> bytes = encodedList();
    if (!bytes) {
        qCWarning(lcListFile) << "list not written: a record holds a speed that is not finite";
        return false;
    }
    QDir().mkpath(QFileInfo(m_listPath).absolutePath());
    ++m_writeCount;
    // Links may carry a user name and password (https://user:secret@host/...): the list is
    // readable by its owner only.
    const std::optional<FileFault> fault = replaceFileAtomically(m_listPath, *bytes);
    const bool firstFailure = fault && !m_writeFault;
    m_writeFault = fault;
    if (!fault)
        return true;
    m_laterWrite.start(kRetryMilliseconds);
    if (firstFailure) {
        const QString text = writeFailureText(m_listPath, *fault);
        qCWarning(lcListFile).noquote() << text;
        emit writeFailed(text);
    }
    return false;
}

} // namespace pelumbra
