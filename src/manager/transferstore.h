#pragma once

#include "manager/filefault.h"
#include "model/downloaditem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <optional>

namespace pelumbra {

// The list of transfer records, in the order the window shows them, and its file
// "downloads.json". Every change goes through the four editing calls, so observers hear of each
// one with the row it touched. Main thread only.
class TransferStore : public QObject
{
    Q_OBJECT
public:
    explicit TransferStore(const QString &listPath, QObject *parent = nullptr);

    const QList<DownloadItem> &items() const { return m_items; }
    QString listPath() const { return m_listPath; }
    std::optional<int> index(const QUuid &id) const;
    // Copy of the first record with this id.
    std::optional<DownloadItem> item(const QUuid &id) const;

    void insert(int row, const DownloadItem &item);
    void update(int row, const DownloadItem &item);
    void removeAt(int row);
    void reset(const QList<DownloadItem> &items);

    // The stored list; empty on a first launch. A file whose text cannot be read is kept aside
    // (renamed "downloads.json.corrupt-<time>") and read as empty, so the next write cannot
    // destroy what the user may still recover. A file that cannot be opened (no permission, an
    // input/output error) is left where it is and is never written over in this session.
    // Either way readProblem() tells the user what happened.
    QList<DownloadItem> read();
    // What the user is told about the list read at start-up; none when it was read whole.
    std::optional<QString> readProblem() const { return m_readProblem; }

    // Rewrites the whole file atomically. A failure leaves the previous file in place, the
    // in-memory list goes on and is written again a few seconds later (or at the next
    // change); writeFailed is emitted once per run of failures. False when not written.
    bool persist();
    // The failure of the latest write, none once a write succeeded.
    std::optional<FileFault> writeFault() const { return m_writeFault; }
    // The list file is written with this in tests that need to see how many writes happen.
    int writeCount() const { return m_writeCount; }

signals:
    // Emitted after the change; itemsChanged follows every one.
    void itemInserted(int row);
    void itemRemoved(int row);
    void itemUpdated(int row);
    void itemsReset();
    void itemsChanged();
    // A write of the list failed after the previous one succeeded; the text names the cause.
    void writeFailed(const QString &text);

private:
    void setAsideUnreadableList();
    std::optional<QByteArray> encodedList();

    QString m_listPath;
    QList<DownloadItem> m_items;
    // Each record's text in the list file as last written, empty when it changed since.
    QList<QByteArray> m_encoded;
    std::optional<QString> m_readProblem;
    // Set when the stored list could not be opened: it is the user's, and it stays as it is.
    bool m_holdWrites = false;
    std::optional<FileFault> m_writeFault;
    int m_writeCount = 0;
    QTimer m_laterWrite; // the retry after a failed write
};

} // namespace pelumbra
