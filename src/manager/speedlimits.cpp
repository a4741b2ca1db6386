// Speed limits: the total one of the settings (or pelumbra-cli's --total-limit-rate) and each
// transfer's own, turned into one receive limit per live connection and handed out again
// whenever a limit changes or a connection starts or ends.
#include "engine/ratelimitplanner.h"
#include "manager/downloadmanager.h"
#include "manager/transferrun.h"

namespace pelumbra {

void DownloadManager::setTotalSpeedLimit(qint64 bytesPerSecond)
{
    m_settings.setTotalSpeedLimit(bytesPerSecond);
}

void DownloadManager::overrideTotalSpeedLimit(qint64 bytesPerSecond)
{
    m_settings.overrideTotalSpeedLimit(bytesPerSecond);
}

void DownloadManager::setSpeedLimit(const QUuid &id, qint64 bytesPerSecond)
{
    const std::optional<DownloadItem> record = item(id);
    if (!record)
        return;
    TransferChoices choices = record->choices;
    choices.speedLimit = bytesPerSecond > 0 ? std::optional(bytesPerSecond) : std::nullopt;
    setChoices(id, choices);
    shareSpeedLimits();
    emit speedLimitChanged();
}

bool DownloadManager::isSpeedLimited() const
{
    if (totalSpeedLimit() > 0)
        return true;
    // A transfer's own limit holds while it waits to run or runs; a paused one's is not in force
    // until it is resumed.
    return std::any_of(items().cbegin(), items().cend(), [](const DownloadItem &record) {
        return record.choices.speedLimit.value_or(0) > 0
            && (record.status == TransferStatus::Queued || record.status == TransferStatus::Checking
                || record.status == TransferStatus::Downloading);
    });
}

void DownloadManager::shareSpeedLimits()
{
    QList<ratelimit::TransferDemand> demands;
    QHash<QUuid, TransferRun *> runs;
    for (QObject *child : children()) {
        auto *run = qobject_cast<TransferRun *>(child);
        if (!run || run->liveConnections() == 0 || m_scheduler.current(run->id()) != run)
            continue;
        const std::optional<DownloadItem> record = item(run->id());
        const qint64 own = record ? record->choices.speedLimit.value_or(0) : 0;
        demands.append({run->id(), own, run->liveConnections()});
        runs.insert(run->id(), run);
    }
    const ratelimit::Plan plan = ratelimit::plan(totalSpeedLimit(), demands);
    for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
        // A connection that ended keeps its object; each live one gets the largest share, so the
        // sum exceeds the limit by less than a byte per second and connection.
        const qint64 share = it->isEmpty() ? 0 : *std::max_element(it->cbegin(), it->cend());
        runs.value(it.key())->limitConnections(share);
    }
}

} // namespace pelumbra
