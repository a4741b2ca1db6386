// A transfer's own choices and the order of the queue as pelumbra-cli's command line (or a
// link handed over by another program) gives it. The desktop application makes no choices per
// transfer: its records follow the settings.
#include "manager/downloadmanager.h"
#include "manager/filenaming.h"
#include "manager/linkadmission.h"
#include "manager/settingbounds.h"
#include "manager/transferrun.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace pelumbra {

std::optional<QUuid> DownloadManager::addTransfer(const QString &text, const TransferChoices &choices, int row,
                                                  const SiteRequest &site)
{
    const LinkAdmission::Outcome outcome = LinkAdmission(m_store, m_settings).admit(text, choices, site);
    const auto *item = std::get_if<DownloadItem>(&outcome);
    if (!item)
        return std::nullopt;
    m_store.insert(std::clamp(row, 0, int(items().size())), *item);
    m_store.persist();
    return item->id;
}

std::optional<QUuid> DownloadManager::takeLink(const QString &link, const TransferChoices &choices, int row,
                                               const SiteRequest &site)
{
    if (const std::optional<QUuid> id = unfinishedTransfer(link)) {
        setChoices(*id, choices.over(item(*id)->choices));
        if (const std::optional<int> at = m_store.index(*id); at && !site.isEmpty()) {
            DownloadItem record = items().at(*at);
            record.site = site.over(record.site);
            m_store.update(*at, record);
            m_store.persist();
        }
        moveTo(*id, row);
        resume(*id); // nothing to do for one that is queued already
        return id;
    }
    return addTransfer(link, choices, row, site);
}

std::optional<QUuid> DownloadManager::unfinishedTransfer(const QString &link) const
{
    const QString text = link.trimmed();
    const QUrl url(text);
    for (const DownloadItem &record : items()) {
        if (record.status == TransferStatus::Completed)
            continue;
        if (record.sourceURL == text || (url.isValid() && QUrl(record.sourceURL) == url))
            return record.id;
    }
    return std::nullopt;
}

void DownloadManager::setChoices(const QUuid &id, const TransferChoices &choices)
{
    const std::optional<int> row = m_store.index(id);
    if (!row || items().at(*row).choices == choices)
        return;
    DownloadItem record = items().at(*row);
    const bool newName = choices.fileName && choices.fileName != record.choices.fileName;
    record.choices = choices;
    if (newName && record.receivedBytes == 0 && record.status != TransferStatus::Completed)
        record.fileName = uniqueName(naming::safeFileName(*choices.fileName), m_settings.folderFor(record), id);
    m_store.update(*row, record);
    m_store.persist();
}

void DownloadManager::moveTo(const QUuid &id, int row)
{
    const std::optional<int> from = m_store.index(id);
    if (!from)
        return;
    const int to = std::clamp(row, 0, int(items().size()) - 1);
    if (to == *from)
        return;
    const DownloadItem record = items().at(*from);
    m_store.removeAt(*from);
    m_store.insert(to, record);
    m_store.persist();
}

void DownloadManager::holdQueue(bool held)
{
    m_queueHeld = held;
    if (!held)
        pumpQueue();
}

bool DownloadManager::isJoining(const QUuid &id) const
{
    const TransferRun *run = m_scheduler.current(id);
    return run && run->isJoining();
}

std::optional<double> DownloadManager::joinedFraction(const QUuid &id) const
{
    const TransferRun *run = m_scheduler.current(id);
    return run ? run->joinedFraction() : std::nullopt;
}

QString TransferSettings::folderFor(const DownloadItem &item) const
{
    return item.choices.folder ? QDir::cleanPath(*item.choices.folder) : m_destinationFolder;
}

int TransferSettings::connectionsFor(const DownloadItem &item) const
{
    using namespace settingbounds;
    return item.choices.connections ? std::clamp(*item.choices.connections, minConnections, maxConnections)
                                    : m_connectionsPerFile;
}

int TransferSettings::minimumSegmentSizeFor(const DownloadItem &item) const
{
    using namespace settingbounds;
    return item.choices.minimumSegmentSizeMB
        ? std::clamp(*item.choices.minimumSegmentSizeMB, minSegmentSizeMB, maxSegmentSizeMB)
        : m_minimumSegmentSizeMB;
}

std::optional<double> DownloadManager::verifiedFraction(const QUuid &id) const
{
    const TransferRun *run = m_scheduler.current(id);
    return run ? run->verifiedFraction() : std::nullopt;
}

} // namespace pelumbra
