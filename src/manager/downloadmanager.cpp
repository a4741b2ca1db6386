/*
 * Builds the manager and runs its start-up: missing services are filled in, the part folder is
 * made, the list is read and repaired, and, unless told not to, the queue is pumped. Store and
 * settings signals are re-emitted under the manager's own names, so views connect to the manager
 * alone. The counts and the total speed are recomputed from the records on each call, and
 * segmentFraction prefers a running run's counter to the bytes on disk.
 */
#include "manager/downloadmanager.h"

#include "platform/receivelimit.h"

#include "manager/filenaming.h"
#include "manager/finishjournal.h"
#include "manager/linkadmission.h"
#include "manager/startuprepair.h"
#include "manager/transferrun.h"
#include "model/transfererror.h"
#include "platform/httpclient.h"
#include "platform/notifier.h"
#include "platform/paths.h"
#include "platform/workspace.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>

namespace pelumbra {

namespace {

qint64 monotonicMilliseconds()
{
    // The timer starts on the first call and is shared by every later one, so values count
    // milliseconds from that first call and never go back.
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

DownloadManager::Services withSystemServices(DownloadManager::Services services)
{
    // Each empty member gets the platform's own service; a member set by the caller is kept as it
    // is.
    if (!services.workspace)
        services.workspace = platform::systemWorkspace();
    if (!services.notifier)
        services.notifier = platform::systemNotifier();
    if (!services.clock)
        services.clock = monotonicMilliseconds;
    if (!services.http)
        services.http = std::make_shared<platform::HttpClient>();
    return services;
}

} // namespace

DownloadManager::DownloadManager(QObject *parent) : DownloadManager(Services{}, parent) {}

// Members are built in declaration order, so m_services is complete before m_handoff and m_proxy
// take parts of it, and m_settings exists before m_totalLimit reads its limit.
DownloadManager::DownloadManager(Services services, QObject *parent)
    : QObject(parent),
      m_services(withSystemServices(std::move(services))),
      m_parts(QDir(platform::dataFolder()).filePath(QStringLiteral("partials"))),
      m_store(QDir(platform::dataFolder()).filePath(QStringLiteral("downloads.json"))),
      m_handoff(m_services.workspace),
      m_proxy(*m_services.http),
      m_totalLimit(std::make_shared<platform::ReceiveLimit>(m_settings.totalSpeedLimit()))
{
    forwardSignals();
    // A failure shows later, when a part file cannot be written.
    QDir().mkpath(m_parts.partialsFolder());
    // The list is read and repaired before the first pump, so queued records start from the byte
    // counts found on disk.
    loadList();
    if (m_services.startQueuedTransfers)
        pumpQueue();
}

DownloadManager::~DownloadManager() = default;

void DownloadManager::forwardSignals()
{
    connect(&m_store, &TransferStore::itemInserted, this, &DownloadManager::itemInserted);
    connect(&m_store, &TransferStore::itemRemoved, this, &DownloadManager::itemRemoved);
    connect(&m_store, &TransferStore::itemUpdated, this, &DownloadManager::itemUpdated);
    connect(&m_store, &TransferStore::itemsReset, this, &DownloadManager::itemsReset);
    connect(&m_store, &TransferStore::itemsChanged, this, &DownloadManager::itemsChanged);
    // A failed write of the list reaches the user as an error message, not as a signal of its own.
    connect(&m_store, &TransferStore::writeFailed, this,
            [this](const QString &text) { emit userMessage(UserMessage::error(text)); });
    connect(&m_settings, &TransferSettings::connectionsPerFileChanged, this, &DownloadManager::connectionsPerFileChanged);
    connect(&m_settings, &TransferSettings::maxConcurrentFilesChanged, this, &DownloadManager::maxConcurrentFilesChanged);
    connect(&m_settings, &TransferSettings::minimumSegmentSizeMBChanged, this,
            &DownloadManager::minimumSegmentSizeMBChanged);
    connect(&m_settings, &TransferSettings::autoResumeDownloadsChanged, this,
            &DownloadManager::autoResumeDownloadsChanged);
    connect(&m_settings, &TransferSettings::completionNotificationsEnabledChanged, this,
            &DownloadManager::completionNotificationsEnabledChanged);
    connect(&m_settings, &TransferSettings::destinationFolderChanged, this, &DownloadManager::destinationFolderChanged);
    connect(&m_proxy, &ProxyChoice::changed, this, &DownloadManager::proxyChanged);
    // The new total limit goes to the running transfers before speedLimitChanged tells the views.
    connect(&m_settings, &TransferSettings::totalSpeedLimitChanged, this, [this] {
        applySpeedLimits();
        emit speedLimitChanged();
    });
    // The queue waits for the stored proxy password.
    connect(&m_proxy, &ProxyChoice::ready, this, [this] {
        // Only a pump that waited for the password runs again; a proxy ready with nothing waiting
        // changes nothing.
        if (m_pumpAwaitsProxy)
            pumpQueue();
    });
}

// --- start-up ----------------------------------------------------------------------------

void DownloadManager::loadList()
{
    QList<DownloadItem> stored = m_store.read();
    const InterruptedFinishes finishes = settleInterruptedFinishes(stored, m_parts.partialsFolder());
    QList<DownloadItem> repaired;
    repaired.reserve(stored.size());
    for (const DownloadItem &item : std::as_const(stored))
        repaired.append(repairedAtStartup(item));
    m_store.reset(repaired);
    // The parts of finishes already settled go at once; those of completed ones wait for the write
    // below.
    for (const QUuid &id : finishes.settled)
        dropFinishedParts(id);
    // The file a crash caught just after its placement counts from now on; its parts go once
    // the list says so.
    if (!finishes.completed.isEmpty() && m_store.persist()) {
        for (const QUuid &id : finishes.completed)
            dropFinishedParts(id);
    }
    // Nobody listens yet during construction: the window hears it from the event loop.
    if (const std::optional<QString> problem = m_store.readProblem()) {
        QMetaObject::invokeMethod(
            this, [this, text = *problem] { emit userMessage(UserMessage::error(text)); }, Qt::QueuedConnection);
    }
}

DownloadItem DownloadManager::repairedAtStartup(DownloadItem item) const
{
    // The status comes from statusAtStartup with the auto-resume setting and the speed is zeroed;
    // an unfinished transfer's received count is taken from its part files, e.g. parts of 4 MiB
    // and 1 MiB give 5 MiB.
    item.status = statusAtStartup(item.status, m_settings.autoResumeDownloads());
    item.speedBytesPerSecond = 0;
    // The part files are the resume state; a completed transfer has none left.
    if (item.status != TransferStatus::Completed)
        item.receivedBytes = m_parts.partSizeSum(item);
    return item;
}

// --- whole-list figures -----------------------------------------------------------------

double DownloadManager::totalSpeed() const
{
    double sum = 0;
    for (const DownloadItem &item : items()) {
        // Records in any other state add nothing, whatever speed they hold.
        if (item.status == TransferStatus::Downloading)
            sum += item.speedBytesPerSecond;
    }
    return sum;
}

int DownloadManager::completedCount() const
{
    return int(std::count_if(items().cbegin(), items().cend(),
                             [](const DownloadItem &item) { return item.status == TransferStatus::Completed; }));
}

int DownloadManager::inProgressCount() const
{
    // Only queued, checking and downloading records count.
    return int(std::count_if(items().cbegin(), items().cend(), [](const DownloadItem &item) {
        return item.status == TransferStatus::Queued || item.status == TransferStatus::Checking
            || item.status == TransferStatus::Downloading;
    }));
}

// --- links and names ---------------------------------------------------------------------

void DownloadManager::add(const QString &text, const TransferChoices &choices, const SiteRequest &site)
{
    // LinkAdmission turns the text into a hand-off to a P2P client, a refusal, or a new record;
    // only the last changes the list.
    const LinkAdmission::Outcome outcome = LinkAdmission(m_store, m_settings).admit(text, choices, site);
    if (const auto *handoff = std::get_if<LinkAdmission::Handoff>(&outcome)) {
        handoffP2PLink(handoff->link, handoff->kind);
        return;
    }
    if (std::holds_alternative<LinkAdmission::Refused>(outcome)) {
        emit userMessage(UserMessage::error(TransferError::unsupportedURL().errorDescription()));
        return;
    }
    emit userMessage(UserMessage::cleared());
    // The new record goes to row 0 and is written at once, before the pump that may start it.
    m_store.insert(0, std::get<DownloadItem>(outcome));
    m_store.persist();
    pumpQueue();
}

QString DownloadManager::safeFileName(const QString &name)
{
    return naming::safeFileName(name);
}

QString DownloadManager::uniqueName(const QString &name, const QString &folder, std::optional<QUuid> excluding) const
{
    return LinkAdmission(m_store, m_settings).uniqueName(name, folder, excluding);
}

std::optional<QString> DownloadManager::localTorrentURL(const QString &text) const
{
    return LinkAdmission::localTorrentURL(text);
}

void DownloadManager::handoffP2PLink(const QUrl &url, P2PLinkKind kind)
{
    // The URL goes on as its fully encoded string, down the same path as a link given as text.
    handoffP2PLink(url.toString(QUrl::FullyEncoded), kind);
}

void DownloadManager::handoffP2PLink(const QString &link, P2PLinkKind kind)
{
    m_handoff.handoff(link, kind, this, [this](const UserMessage &message) { emit userMessage(message); });
}

void DownloadManager::revealInFolder(const QUuid &id)
{
    const std::optional<DownloadItem> record = item(id);
    if (!record)
        return;
    const std::shared_ptr<platform::Workspace> &workspace = m_services.workspace;
    const QString path = QDir(record->destinationFolder).filePath(record->fileName);
    // When the file is not there, the record's folder is opened instead.
    if (workspace->fileExists(path))
        workspace->reveal(path);
    else
        workspace->open(QUrl::fromLocalFile(record->destinationFolder).toString(QUrl::FullyEncoded));
}

// --- part files --------------------------------------------------------------------------

double DownloadManager::segmentFraction(const DownloadItem &item, const ByteSpan &span) const
{
    // The run's count while the span is downloading, else what is on disk.
    const TransferRun *run = m_scheduler.current(item.id);
    // A run's count is used only when it has one for this span; otherwise the part file's size on
    // disk.
    const std::optional<qint64> counted = run ? run->spanBytes(span.index) : std::nullopt;
    const qint64 present = counted ? *counted : m_parts.partSize(item, span.index);

    // An open-ended span reaches to the end of the file, as far as its size is known.
    qint64 length = 0;
    // Span ends are inclusive: start 0 and end 1048575 give a length of 1048576.
    if (span.end)
        length = *span.end - span.start + 1;
    else if (item.totalBytes)
        length = *item.totalBytes;
    // An open-ended span of an unknown total has no length and shows as 0 instead of dividing by
    // it.
    if (length <= 0)
        return 0;
    // Clamped so a part larger than its span, e.g. 1.2 MiB on a 1 MiB span, shows as full.
    return std::clamp(double(present) / double(length), 0.0, 1.0);
}

platform::HttpClient &DownloadManager::http()
{
    return *m_services.http;
}

qint64 DownloadManager::now() const
{
    // The clock of the services: monotonic milliseconds unless the caller gave its own.
    return m_services.clock();
}

} // namespace pelumbra
