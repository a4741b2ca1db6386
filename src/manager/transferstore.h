#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QObject>
#include <QString>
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

    // The stored list; empty on a first launch. A file that cannot be read is kept aside
    // (renamed "downloads.json.corrupt-<time>") and read as empty, so the next write cannot
    // destroy what the user may still recover.
    QList<DownloadItem> read() const;
    // Rewrites the whole file atomically. A failure leaves the previous file in place and
    // the in-memory list goes on.
    void persist() const;

signals:
    // Emitted after the change; itemsChanged follows every one.
    void itemInserted(int row);
    void itemRemoved(int row);
    void itemUpdated(int row);
    void itemsReset();
    void itemsChanged();

private:
    void setAsideUnreadableList() const;

    QString m_listPath;
    QList<DownloadItem> m_items;
};

} // namespace pelumbra
