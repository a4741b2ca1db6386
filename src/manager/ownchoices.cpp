// A transfer's own choices and the order of the queue as pelumbra-cli's command line gives it.
// The desktop application makes no choices per transfer: its records follow the settings.
#include "manager/downloadmanager.h"
#include "manager/settingbounds.h"
#include "manager/transferrun.h"

#include <QDir>

#include <algorithm>

namespace pelumbra {

void DownloadManager::setChoices(const QUuid &id, const TransferChoices &choices)
{
    const std::optional<int> row = index(id);
    if (!row || m_items.at(*row).choices == choices)
        return;
    DownloadItem record = m_items.at(*row);
    const bool newName = choices.fileName && choices.fileName != record.choices.fileName;
    record.choices = choices;
    if (newName && record.receivedBytes == 0 && record.status != TransferStatus::Completed)
        record.fileName = uniqueName(safeFileName(*choices.fileName), folderFor(record), id);
    updateItem(*row, record);
    persist();
}

void DownloadManager::moveTo(const QUuid &id, int row)
{
    const std::optional<int> from = index(id);
    if (!from)
        return;
    const int to = std::clamp(row, 0, int(m_items.size()) - 1);
    if (to == *from)
        return;
    const DownloadItem record = m_items.at(*from);
    removeItemAt(*from);
    insertItem(to, record);
    persist();
}

void DownloadManager::holdQueue(bool held)
{
    m_queueHeld = held;
    if (!held)
        pumpQueue();
}

QString DownloadManager::folderFor(const DownloadItem &item) const
{
    return item.choices.folder ? QDir::cleanPath(*item.choices.folder) : m_destinationFolder;
}

int DownloadManager::connectionsFor(const DownloadItem &item) const
{
    using namespace settingbounds;
    return item.choices.connections ? std::clamp(*item.choices.connections, minConnections, maxConnections)
                                    : m_connectionsPerFile;
}

int DownloadManager::minimumSegmentSizeFor(const DownloadItem &item) const
{
    using namespace settingbounds;
    return item.choices.minimumSegmentSizeMB
        ? std::clamp(*item.choices.minimumSegmentSizeMB, minSegmentSizeMB, maxSegmentSizeMB)
        : m_minimumSegmentSizeMB;
}

bool DownloadManager::isJoining(const QUuid &id) const
{
    const QPointer<TransferRun> run = m_tasks.value(id);
    return run && run->isJoining();
}

} // namespace pelumbra
