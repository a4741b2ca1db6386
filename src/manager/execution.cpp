// One run of a transfer: the steps between its waits, which read and write the record, and
// the one failure path.
#include "engine/siteheaders.h"
#include "manager/downloadmanager.h"
#include "manager/partjoiner.h"
#include "manager/spanplanner.h"
#include "manager/transferrun.h"
#include "model/transfererror.h"

#include <QFile>
#include <QFileInfo>

namespace pelumbra {

namespace {
bool isDownloadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
} // namespace

void TransferRun::start()
{
    if (m_cancelled) { // paused or removed before it got going
        endWithoutChanges();
        return;
    }
    const std::optional<DownloadItem> record = m_manager->item(m_id);
    if (!record) {
        endWithoutChanges();
        return;
    }
    m_url = QUrl(record->sourceURL, QUrl::StrictMode);
    m_siteHeaders = siteHeaders(record->site);
    if (!isDownloadable(m_url)) {
        // Such a record would otherwise hold a place in the queue for ever.
        fail(TransferError::unsupportedURL().errorDescription());
        return;
    }
    startProbe(m_url);
}

void TransferRun::probeEnded(const ProbeResult &result)
{
    const std::optional<int> row = m_manager->index(m_id);
    if (m_cancelled || !row) {
        endWithoutChanges();
        return;
    }
    DownloadItem record = m_manager->m_items.at(*row);

    const ServerFacts server{result.totalBytes, result.supportsRanges, result.etag, result.lastModified};
    if (dataIsStale(record, server)) {
        m_manager->deletePartFolder(m_id);
        record.spans.clear();
        record.receivedBytes = 0;
    }
    if (result.suggestedName && record.receivedBytes == 0) {
        record.fileName = m_manager->uniqueName(DownloadManager::safeFileName(*result.suggestedName),
                                                record.destinationFolder, m_id);
    }
    record.totalBytes = result.totalBytes;
    record.rangeSupported = result.supportsRanges;
    record.etag = result.etag;
    record.lastModified = result.lastModified;
    record.destinationFolder = m_manager->destinationFolder();
    record.connectionCount = m_manager->connectionsPerFile();
    // The spans of a transfer never change while its data on disk is valid.
    if (record.spans.isEmpty()) {
        record.spans = planSpans(record.totalBytes, result.supportsRanges, m_manager->connectionsPerFile(),
                                 m_manager->minimumSegmentSizeMB());
    }

    const bool useRange = record.rangeSupported.value_or(false);
    QMap<qint64, qint64> counts;
    for (const ByteSpan &span : std::as_const(record.spans))
        counts.insert(span.index, useRange ? m_manager->partSize(record, span.index) : 0);
    qint64 received = 0;
    for (const qint64 count : std::as_const(counts))
        received += count;
    record.status = TransferStatus::Downloading;
    record.receivedBytes = received;
    record.speedBytesPerSecond = 0;
    m_manager->updateItem(*row, record);
    m_manager->m_progressBySegment.insert(m_id, counts);
    m_manager->m_lastSpeedTime.insert(m_id, m_manager->now());
    m_manager->m_lastSpeedBytes.insert(m_id, received);
    m_manager->persist();

    m_planned = record;
    startWorkers();
}

void TransferRun::downloadPhaseEnded()
{
    if (m_cancelled) { // every span finished just before the pause: record what is on disk
        fail(TransferFailure::cancelled().message());
        return;
    }
    const std::optional<DownloadItem> record = m_manager->item(m_id);
    if (!record || record->status != TransferStatus::Downloading) {
        endWithoutChanges();
        return;
    }
    startJoin(*record);
}

void TransferRun::joinEnded(const QString &stagedPath)
{
    const std::optional<DownloadItem> record = m_manager->item(m_id);
    if (m_cancelled || !record) {
        // Paused or removed while the parts were joined: the parts stay, the join is redone.
        if (stagedPath != m_manager->mergeRequest(m_planned).tempPath)
            QFile::remove(stagedPath);
        fail(TransferFailure::cancelled().message());
        return;
    }
    QString failure;
    const std::optional<QString> finished = m_manager->placeMerged(*record, stagedPath, &failure);
    if (!finished) {
        if (stagedPath != m_manager->mergeRequest(m_planned).tempPath)
            QFile::remove(stagedPath);
        fail(failure);
        return;
    }
    complete(*finished);
}

void TransferRun::complete(const QString &finishedPath)
{
    const std::optional<int> row = m_manager->index(m_id);
    if (!row) {
        endWithoutChanges();
        return;
    }
    DownloadItem record = m_manager->m_items.at(*row);
    record.fileName = QFileInfo(finishedPath).fileName();
    record.status = TransferStatus::Completed;
    record.receivedBytes = record.totalBytes ? *record.totalBytes : m_manager->partSizeSum(record);
    record.speedBytesPerSecond = 0;
    record.errorMessage.reset();
    m_manager->updateItem(*row, record);

    m_manager->postCompletionNotification(record);
    m_manager->deletePartFolder(m_id);
    if (QFileInfo(finishedPath).suffix().toLower() == QLatin1String("torrent"))
        m_manager->handoffP2PLink(QUrl::fromLocalFile(finishedPath), P2PLinkKind::BitTorrent);
    if (isCurrentRun())
        m_manager->m_tasks.remove(m_id);
    m_manager->m_progressBySegment.remove(m_id);
    finish();
    m_manager->persist();
    m_manager->pumpQueue();
}

void TransferRun::fail(const QString &message)
{
    const std::optional<int> row = m_manager->index(m_id);
    // Gone (removed), or already in the hands of a newer run after a pause and a resume.
    if (!row || (m_cancelled && m_manager->m_tasks.value(m_id) && !isCurrentRun())) {
        endWithoutChanges();
        return;
    }
    DownloadItem record = m_manager->m_items.at(*row);
    if (record.status != TransferStatus::Paused && !m_cancelled) {
        record.status = TransferStatus::Failed;
        record.errorMessage = message;
    }
    record.receivedBytes = m_manager->partSizeSum(record);
    record.speedBytesPerSecond = 0;
    m_manager->updateItem(*row, record);
    if (isCurrentRun())
        m_manager->m_tasks.remove(m_id);
    finish();
    m_manager->persist();
    m_manager->pumpQueue();
}

void TransferRun::endWithoutChanges()
{
    // A handle that still names this run would be a dead one from now on.
    if (isCurrentRun())
        m_manager->m_tasks.remove(m_id);
    finish();
}

void TransferRun::finish()
{
    if (m_ended)
        return;
    m_ended = true;
    deleteLater();
}

bool TransferRun::isCurrentRun() const
{
    return m_manager->m_tasks.value(m_id) == this;
}

} // namespace pelumbra
