// Speed limits: the total one of the settings (or pelumbra-cli's --total-limit-rate) and each
// transfer's own. Each run's connections receive through the run's own limit, and every run's
// limit through the total one: what one transfer does not take is left to the others.
#include "manager/downloadmanager.h"
#include "manager/transferrun.h"
#include "platform/receivelimit.h"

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
    applySpeedLimits();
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

void DownloadManager::applySpeedLimits()
{
    m_totalLimit->set(totalSpeedLimit());
    for (QObject *child : children()) {
        auto *run = qobject_cast<TransferRun *>(child);
        if (!run || m_scheduler.current(run->id()) != run)
            continue;
        const std::optional<DownloadItem> record = item(run->id());
        run->setSpeedLimit(record ? record->choices.speedLimit.value_or(0) : 0);
    }
}

} // namespace pelumbra
