#include "manager/downloadmanager.h"

#include "manager/preferencekeys.h"
#include "manager/settingbounds.h"
#include "manager/startuprepair.h"
#include "manager/transferrun.h"
#include "platform/notifier.h"
#include "platform/paths.h"
#include "platform/preferences.h"
#include "platform/workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace pelumbra {

namespace {

qint64 monotonicMilliseconds()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

DownloadManager::Services withSystemServices(DownloadManager::Services services)
{
    if (!services.workspace)
        services.workspace = platform::systemWorkspace();
    if (!services.notifier)
        services.notifier = platform::systemNotifier();
    if (!services.clock)
        services.clock = monotonicMilliseconds;
    return services;
}

// A stored integer preference: the default when absent, else at least `lowest` (and at most
// `highest` where the setting has an upper bound at start-up).
int storedInteger(const QString& key, int fallback, int lowest, int highest = INT_MAX)
{
    const std::optional<qint64> stored = platform::Preferences::integer(key);
    if (!stored)
        return fallback;
    return int(std::clamp<qint64>(*stored, lowest, highest));
}

} // namespace

DownloadManager::DownloadManager(QObject* parent)
    : DownloadManager(Services {}, parent)
{
}

DownloadManager::DownloadManager(Services services, QObject* parent)
    : QObject(parent)
    , m_services(withSystemServices(std::move(services)))
{
    locateFolders();
    loadDestinationFolder();
    loadPreferences();
    createPartialsFolder();
    loadList();
    if (m_services.startQueuedTransfers)
        pumpQueue();
}

DownloadManager::~DownloadManager() = default;

// --- start-up ----------------------------------------------------------------------------

void DownloadManager::locateFolders()
{
    const QDir data(platform::dataFolder());
    m_baseDirectory = data.filePath(QStringLiteral("partials"));
    m_recordsURL = data.filePath(QStringLiteral("downloads.json"));
}

void DownloadManager::loadDestinationFolder()
{
    m_destinationFolder = platform::defaultDownloadFolder();
    // A stored folder that is gone (a removed disk) is skipped for this run only: the
    // preference keeps it for a later start-up. A plain file there cannot receive files.
    const std::optional<QString> stored = platform::Preferences::text(preferencekeys::destinationFolder);
    if (stored && !stored->isEmpty() && QFileInfo(*stored).isDir())
        m_destinationFolder = *stored;
}

void DownloadManager::loadPreferences()
{
    namespace bounds = settingbounds;
    // Only the setters bound from above; a stored value is raised to the lower bound.
    m_connectionsPerFile = storedInteger(
        preferencekeys::connectionsPerFile, bounds::defaultConnections, bounds::minConnections);
    m_maxConcurrentFiles = storedInteger(
        preferencekeys::maxConcurrentFiles, bounds::defaultConcurrentFiles, bounds::minConcurrentFiles);
    m_minimumSegmentSizeMB = storedInteger(preferencekeys::minimumSegmentSizeMB, bounds::defaultSegmentSizeMB,
        bounds::minSegmentSizeMB, bounds::maxSegmentSizeMB);
    m_autoResumeDownloads
        = platform::Preferences::boolean(preferencekeys::autoResumeDownloads).value_or(false);
    m_completionNotificationsEnabled
        = platform::Preferences::boolean(preferencekeys::completionNotificationsEnabled).value_or(false);
}

void DownloadManager::createPartialsFolder()
{
    // A failure shows later, when a part file cannot be written.
    QDir().mkpath(m_baseDirectory);
}

void DownloadManager::loadList()
{
    const std::optional<QList<DownloadItem>> stored = readList();
    if (!stored)
        setAsideUnreadableList();
    QList<DownloadItem> repaired;
    repaired.reserve(stored ? stored->size() : 0);
    for (const DownloadItem& item : stored.value_or(QList<DownloadItem>()))
        repaired.append(repairedAtStartup(item));
    resetItems(repaired);
}

DownloadItem DownloadManager::repairedAtStartup(DownloadItem item) const
{
    item.status = statusAtStartup(item.status, m_autoResumeDownloads);
    item.speedBytesPerSecond = 0;
    // The part files are the resume state; a completed transfer has none left.
    if (item.status != TransferStatus::Completed)
        item.receivedBytes = partSizeSum(item);
    return item;
}

// --- whole-list figures -----------------------------------------------------------------

double DownloadManager::totalSpeed() const
{
    double sum = 0;
    for (const DownloadItem& item : m_items) {
        if (item.status == TransferStatus::Downloading)
            sum += item.speedBytesPerSecond;
    }
    return sum;
}

int DownloadManager::completedCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
        [](const DownloadItem& item) { return item.status == TransferStatus::Completed; }));
}

int DownloadManager::inProgressCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const DownloadItem& item) {
        return item.status == TransferStatus::Queued || item.status == TransferStatus::Checking
            || item.status == TransferStatus::Downloading;
    }));
}

// --- the list ----------------------------------------------------------------------------

std::optional<int> DownloadManager::index(const QUuid& id) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return row;
    }
    return std::nullopt;
}

std::optional<DownloadItem> DownloadManager::item(const QUuid& id) const
{
    const std::optional<int> row = index(id);
    return row ? std::optional(m_items.at(*row)) : std::nullopt;
}

void DownloadManager::insertItem(int row, const DownloadItem& item)
{
    row = std::clamp(row, 0, int(m_items.size()));
    m_items.insert(row, item);
    emit itemInserted(row);
    emit itemsChanged();
}

void DownloadManager::updateItem(int row, const DownloadItem& item)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    emit itemUpdated(row);
    emit itemsChanged();
}

void DownloadManager::removeItemAt(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items.removeAt(row);
    emit itemRemoved(row);
    emit itemsChanged();
}

void DownloadManager::resetItems(const QList<DownloadItem>& items)
{
    m_items = items;
    emit itemsReset();
    emit itemsChanged();
}

// --- messages ----------------------------------------------------------------------------

void DownloadManager::setLastError(const QString& message)
{
    if (m_lastError == message)
        return;
    m_lastError = message;
    emit lastErrorChanged();
}

void DownloadManager::setLastInfo(const QString& message)
{
    if (m_lastInfo == message)
        return;
    m_lastInfo = message;
    emit lastInfoChanged();
}

void DownloadManager::clearMessages()
{
    setLastError(QString());
    setLastInfo(QString());
}

qint64 DownloadManager::now() const
{
    return m_services.clock();
}

} // namespace pelumbra
