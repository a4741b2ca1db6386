#pragma once

#include "manager/downloadmanager.h"

namespace pelumbra::test {

// The manager's private list helpers, for tests that set up a list without the operations of
// the queue or the add panel.
struct ManagerAccess {
    static void insertItem(DownloadManager& manager, int row, const DownloadItem& item)
    {
        manager.insertItem(row, item);
    }
    static void updateItem(DownloadManager& manager, int row, const DownloadItem& item)
    {
        manager.updateItem(row, item);
    }
    static void removeItemAt(DownloadManager& manager, int row) { manager.removeItemAt(row); }
    static void resetItems(DownloadManager& manager, const QList<DownloadItem>& items)
    {
        manager.resetItems(items);
    }
    static void persist(DownloadManager& manager) { manager.persist(); }
    static void setLastError(DownloadManager& manager, const QString& text) { manager.setLastError(text); }
    static void setLastInfo(DownloadManager& manager, const QString& text) { manager.setLastInfo(text); }
    static void setTrackedCount(DownloadManager& manager, const QUuid& id, qint64 segment, qint64 count)
    {
        manager.m_progressBySegment[id][segment] = count;
    }
};

} // namespace pelumbra::test
