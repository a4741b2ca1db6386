// A new link for a paused or failed transfer: the new address is probed, and the data on disk
// stays only when it serves the same file.
#include "engine/rangeprobe.h"
#include "engine/relinkcheck.h"
#include "engine/siteheaders.h"
#include "manager/downloadmanager.h"
#include "manager/logging.h"
#include "model/transfererror.h"
#include "platform/language.h"

#include <QCoreApplication>
#include <QPointer>

namespace pelumbra {

QString DownloadManager::changeLink(const QUuid &id, const QString &link)
{
    const std::optional<DownloadItem> record = item(id);
    if (!record)
        return translate("Relink", "That download is no longer in the list.");
    if (record->status != TransferStatus::Paused && record->status != TransferStatus::Failed)
        return translate("Relink", "Only a paused or failed download can get a new link; pause it first.");
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return translate("Relink", "“%1” is not an HTTP or HTTPS link.").arg(link.trimmed());

    qCDebug(lcManager) << "probing a new link for" << id;
    auto probe = std::make_shared<RangeProbe>(http());
    // The site's referrer, user agent and header fields go with the new address as with the old
    // one; its cookies and credentials only to the same host.
    probe->setExtraHeaders(siteHeaders(siteForMovedLink(record->site, QUrl(record->sourceURL), url)));
    // The probe's completion comes on the network thread; the manager takes it on its own.
    probe->run(url, [self = QPointer(this), id, text = url.toString(QUrl::FullyEncoded), probe](ProbeOutcome outcome) {
        QMetaObject::invokeMethod(
            qApp,
            [self, id, text, result = std::move(outcome)] {
                if (self)
                    self->linkProbed(id, text, result);
            },
            Qt::QueuedConnection);
    });
    return QString();
}

void DownloadManager::linkProbed(const QUuid &id, const QString &link,
                                 const std::variant<ProbeResult, TransferFailure> &outcome)
{
    const std::optional<int> row = m_store.index(id);
    const auto refuse = [&](const QString &text) {
        emit userMessage(UserMessage::error(text));
        emit linkChangeEnded(id, false);
    };
    if (!row)
        return refuse(translate("Relink", "That download is no longer in the list."));
    DownloadItem record = items().at(*row);
    if (record.status != TransferStatus::Paused && record.status != TransferStatus::Failed)
        return refuse(translate("Relink", "“%1” was resumed before its new link was checked; pause it and change the "
                                          "link again.")
                          .arg(record.fileName));
    if (const auto *failure = std::get_if<TransferFailure>(&outcome))
        return refuse(translate("Relink", "The new link of “%1” cannot be used: %2").arg(record.fileName, failure->message()));

    const ProbeResult &fresh = std::get<ProbeResult>(outcome);
    record.receivedBytes = m_parts.partSizeSum(record);
    const relink::Verdict verdict
        = relink::judge({record.totalBytes, record.etag, record.lastModified, record.receivedBytes}, fresh);
    record.site = siteForMovedLink(record.site, QUrl(record.sourceURL), QUrl(link));
    record.sourceURL = link;
    record.status = TransferStatus::Paused;
    record.errorMessage.reset();
    QString told;
    if (verdict.keepsData) {
        // The same file: its validators as the new address gives them.
        record.totalBytes = fresh.totalBytes;
        record.etag = fresh.etag;
        record.lastModified = fresh.lastModified;
        told = translate("Relink", "The new link of “%1” serves the same file: the download continues with the data "
                                   "already downloaded.")
                   .arg(record.fileName);
    } else {
        m_parts.deletePartFolder(id);
        record.spans.clear();
        record.receivedBytes = 0;
        record.totalBytes.reset();
        record.rangeSupported.reset();
        record.etag.reset();
        record.lastModified.reset();
        told = translate("Relink", "New link for “%1”: %2").arg(record.fileName, verdict.reason);
    }
    m_store.update(*row, record);
    m_store.persist();
    emit userMessage(UserMessage::info(told));
    emit linkChangeEnded(id, true);
}

} // namespace pelumbra
