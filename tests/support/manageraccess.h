#pragma once

#include "manager/downloadmanager.h"
#include "manager/transferrun.h"

namespace pelumbra::test {

// The manager's list, for tests that set up a list without the operations of the queue or
// the add panel.
struct ManagerAccess
{
    static void insertItem(DownloadManager &manager, int row, const DownloadItem &item)
    {
        manager.m_store.insert(row, item);
    }
    static void updateItem(DownloadManager &manager, int row, const DownloadItem &item)
    {
        manager.m_store.update(row, item);
    }
    static void removeItemAt(DownloadManager &manager, int row) { manager.m_store.removeAt(row); }
    static void resetItems(DownloadManager &manager, const QList<DownloadItem> &items)
    {
        manager.m_store.reset(items);
    }
    static void persist(DownloadManager &manager) { manager.m_store.persist(); }
    // The transfer's current run, or none.
    static TransferRun *run(DownloadManager &manager, const QUuid &id) { return manager.m_scheduler.current(id); }
    static int listWrites(const DownloadManager &manager) { return manager.m_store.writeCount(); }
    // Tells the manager's observers about a command's outcome, as `add` would.
    static void report(DownloadManager &manager, const UserMessage &message) { emit manager.userMessage(message); }
};

} // namespace pelumbra::test
