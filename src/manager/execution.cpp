// One run of a transfer: the steps between its waits, which read and write the record, and
// the one failure path.
#include "engine/segmentworker.h"
#include "engine/siteheaders.h"
#include "manager/diskspace.h"
#include "manager/filenaming.h"
#include "manager/logging.h"
#include "manager/partjoiner.h"
#include "manager/partlayout.h"
#include "manager/runhost.h"
#include "manager/spanplanner.h"
#include "manager/transferrun.h"
#include "manager/transfersettings.h"
#include "manager/transferstore.h"
#include "model/transfererror.h"
#include "platform/httptypes.h"
#include "platform/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelumbra {

namespace {
// Where the spans go: the address the probe's answer came from, with the link's login when the
// redirect stayed on the same server (libcurl sends it there too).
QUrl resolvedAddress(const QUrl &link, const QUrl &final)
{
    if (!final.isValid() || final.isEmpty() || final == link)
        return link;
    QUrl address = final;
    if (address.userInfo().isEmpty() && !link.userInfo().isEmpty() && address.host() == link.host()
        && address.scheme() == link.scheme() && address.port() == link.port())
        address.setUserInfo(link.userInfo());
    return address;
}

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
    const std::optional<DownloadItem> record = m_host.store().item(m_id);
    if (!record) {
        endWithoutChanges();
        return;
    }
    m_url = QUrl(record->sourceURL, QUrl::StrictMode);
    m_siteHeaders = siteHeaders(record->site);
    m_spanUrl = m_url;
    if (!isDownloadable(m_url)) {
        // Such a record would otherwise hold a place in the queue for ever.
        fail(TransferError::unsupportedURL().errorDescription());
        return;
    }
    startProbe(m_url);
}

void TransferRun::probeEnded(const ProbeResult &result)
{
    TransferStore &store = m_host.store();
    const PartLayout &parts = m_host.parts();
    const TransferSettings &settings = m_host.settings();
    const std::optional<int> row = store.index(m_id);
    if (m_cancelled || !row) {
        endWithoutChanges();
        return;
    }
    DownloadItem record = store.items().at(*row);
    // With a checksum, a body compressed for the transfer is kept as sent, where it can be
    // decoded afterwards: the checksum then tells whether the file is those bytes or their
    // decoded form (checksumstep.cpp).
    m_keptEncoded = result.contentEncoded && record.choices.checksum && ContentEncoding::canDecode(result.coding)
        ? std::optional(result.coding)
        : std::nullopt;
    m_decodeContent = result.contentEncoded && !m_keptEncoded;
    m_spanUrl = resolvedAddress(m_url, result.finalUrl);
    if (m_spanUrl != m_url)
        record.resolvedURL = m_spanUrl.toString(QUrl::FullyEncoded);
    else
        record.resolvedURL.reset();

    const ServerFacts server{result.totalBytes, result.supportsRanges, result.etag, result.lastModified};
    if (result.bodyKept) {
        // The probe's answer is the whole file, arriving into the part file of the only span:
        // nothing else on disk counts.
        record.spans.clear();
        record.receivedBytes = 0;
        for (const QString &leftover : parts.leftovers(record))
            QFile::remove(leftover);
    } else if (dataIsStale(record, server)) {
        parts.deletePartFolder(m_id);
        record.spans.clear();
        record.receivedBytes = 0;
    }
    record.destinationFolder = settings.folderFor(record);
    // A name the user chose stays; otherwise the server's proposal is taken in the folder the
    // file goes to.
    if (result.suggestedName && record.receivedBytes == 0 && !record.choices.fileName)
        record.fileName = m_host.uniqueName(naming::safeFileName(*result.suggestedName), record.destinationFolder, m_id);
    record.totalBytes = result.totalBytes;
    record.rangeSupported = result.supportsRanges;
    record.etag = result.etag;
    record.lastModified = result.lastModified;
    record.connectionCount = settings.connectionsFor(record);
    // The spans of a transfer never change while its data on disk is valid.
    if (record.spans.isEmpty()) {
        record.spans = planSpans(record.totalBytes, result.supportsRanges, int(record.connectionCount),
                                 settings.minimumSegmentSizeFor(record));
    }

    startCounting(record);
    record.status = TransferStatus::Downloading;
    record.receivedBytes = countedBytes();
    record.speedBytesPerSecond = 0;
    store.update(*row, record);
    store.persist();

    m_planned = record;
    if (record.totalBytes) {
        // Before the first byte: a transfer that cannot fit fails now, not at the join.
        if (const std::optional<QString> shortage
            = spaceShortage(parts.partFolder(m_id), record.destinationFolder, *record.totalBytes, record.receivedBytes,
                            PartLayout::joinHeadroom(record.spans))) {
            fail(*shortage);
            return;
        }
    }
    startWorkers();
}

void TransferRun::downloadPhaseEnded()
{
    if (m_cancelled) { // every span finished just before the pause: record what is on disk
        fail(TransferFailure::cancelled().message());
        return;
    }
    const std::optional<DownloadItem> record = m_host.store().item(m_id);
    if (!record || record->status != TransferStatus::Downloading) {
        endWithoutChanges();
        return;
    }
    startJoin(*record);
}

void TransferRun::joinEnded(const QString &stagedPath)
{
    const std::optional<DownloadItem> record = m_host.store().item(m_id);
    if (m_cancelled || !record) {
        // Paused or removed while the parts were joined: the parts stay, the join goes on later.
        if (stagedPath != m_joinedPath)
            QFile::remove(stagedPath);
        fail(TransferFailure::cancelled().message());
        return;
    }
    // A file that does not match its checksum is never placed.
    if (!checksumChecked(*record, stagedPath))
        return;
    QString failure;
    const std::optional<QString> finished = m_host.placeMerged(*record, stagedPath, &failure);
    if (!finished && failure.isEmpty()) {
        const QString folder = QDir(record->destinationFolder).absolutePath();
        if (QFileInfo(stagedPath).absolutePath() != folder) {
            startStaging(stagedPath, folder);
            return;
        }
        failure = describe(FileFault{FileFault::Operation::Move, folder, EXDEV});
    }
    if (!finished) {
        if (stagedPath != m_joinedPath)
            QFile::remove(stagedPath);
        fail(failure);
        return;
    }
    complete(*finished);
}

void TransferRun::complete(const QString &finishedPath)
{
    TransferStore &store = m_host.store();
    const std::optional<int> row = store.index(m_id);
    if (!row) {
        endWithoutChanges();
        return;
    }
    DownloadItem record = store.items().at(*row);
    record.fileName = QFileInfo(finishedPath).fileName();
    record.status = TransferStatus::Completed;
    if (!m_downloadedSpans.isEmpty())
        record.spans = m_downloadedSpans;
    record.receivedBytes = record.totalBytes ? *record.totalBytes : QFileInfo(finishedPath).size();
    record.speedBytesPerSecond = 0;
    record.openConnections = 0;
    record.connectionCeiling.reset();
    record.retry.reset();
    record.errorMessage.reset();
    store.update(*row, record);
    m_host.transferCompleted(record, finishedPath);
    end(true);
}

void TransferRun::fail(const QString &message)
{
    TransferStore &store = m_host.store();
    const std::optional<int> row = store.index(m_id);
    // Gone (removed), or already in the hands of a newer run after a pause and a resume.
    if (!row || (m_cancelled && m_host.currentRun(m_id) && !isCurrentRun())) {
        endWithoutChanges();
        return;
    }
    DownloadItem record = store.items().at(*row);
    if (record.status != TransferStatus::Paused && !m_cancelled) {
        qCDebug(lcManager) << "run" << m_id << "failed:" << message;
        record.status = TransferStatus::Failed;
        record.errorMessage = message;
    }
    record.receivedBytes = m_host.parts().partSizeSum(record);
    record.speedBytesPerSecond = 0;
    record.openConnections = 0;
    record.connectionCeiling.reset();
    record.retry.reset();
    store.update(*row, record);
    end(true);
}

void TransferRun::discardParts()
{
    TransferStore &store = m_host.store();
    const std::optional<int> row = store.index(m_id);
    if (!row)
        return;
    m_host.parts().deletePartFolder(m_id);
    DownloadItem record = store.items().at(*row);
    record.spans.clear(); // planned again for the file as it is now
    record.receivedBytes = 0;
    store.update(*row, record);
}

void TransferRun::restartFromZero()
{
    const std::optional<DownloadItem> record = m_host.store().item(m_id);
    if (!record) {
        endWithoutChanges();
        return;
    }
    qCInfo(lcManager) << "run" << m_id << "starts again: the file changed behind the same validators";
    m_restartedFromZero = true;
    m_firstFailure.reset();
    m_spans.clear();
    m_samples.clear();
    m_host.tell(UserMessage::info(
        translate("TransferRun",
                  "“%1” changed on the server since part of it was downloaded, although the server names it "
                  "the same version. The downloaded part was discarded and the download starts again from the "
                  "beginning.")
            .arg(record->fileName)));
    startProbe(m_url);
}

bool TransferRun::goBackThroughLink()
{
    if (m_wentBackThroughLink || m_spanUrl == m_url || !m_firstFailure)
        return false;
    const std::optional<TransferError> error = m_firstFailure->transferError();
    const int status = error && error->kind() == TransferError::Kind::RejectedStatus ? error->status() : 0;
    const bool gone = status == 401 || status == 403 || status == 404 || status == 410
        || m_firstFailure->platformCode() == platform::kCurlCouldNotConnect;
    if (!gone)
        return false;
    qCInfo(lcManager) << "run" << m_id << "the resolved address stopped working; probing the link again";
    m_wentBackThroughLink = true;
    m_firstFailure.reset();
    m_spans.clear();
    m_samples.clear();
    startProbe(m_url);
    return true;
}

void TransferRun::endWithoutChanges()
{
    end(false);
}

void TransferRun::end(bool changedRecord)
{
    if (m_keptBody) // the probe's answer was never taken up by its span
        m_keptBody->cancel();
    const bool first = m_state != State::Ended;
    if (first)
        qCDebug(lcManager) << "run" << m_id << "ended in state" << m_state << (changedRecord ? "" : "without changes");
    m_state = State::Ended;
    m_progressTimer.stop();
    m_host.runEnded(this, changedRecord);
    if (first)
        deleteLater();
}

bool TransferRun::isCurrentRun() const
{
    return m_host.currentRun(m_id) == this;
}

} // namespace pelumbra
