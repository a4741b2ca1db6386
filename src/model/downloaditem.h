#pragma once

#include "model/bytespan.h"
#include "model/transferchoices.h"
#include "model/transferstatus.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace pelumbra {

// What a browser sends with a link of a site (the page it came from, the browser's user agent,
// the site's cookies for that link): sent again with every request of the transfer, so that a
// site which checks them answers Pelumbra as it answers the browser. Empty means absent.
struct SiteRequest
{
    QString referrer;
    QString userAgent;
    QString cookies;
};

// The record of one transfer, a plain value identified by `id`.
struct DownloadItem
{
    QUuid id;
    QString sourceURL;
    QString fileName;
    QString destinationFolder; // a file-system path, not a URL
    TransferStatus status = TransferStatus::Queued;
    std::optional<qint64> totalBytes;
    qint64 receivedBytes = 0;
    double speedBytesPerSecond = 0; // always finite
    std::optional<bool> rangeSupported;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    QList<ByteSpan> spans;
    qint64 connectionCount = 0;
    std::optional<QString> errorMessage;
    TransferChoices choices; // stored only when some choice was made
    SiteRequest site;        // what a browser sent with the link, sent again with every request
};

// Canonical upper-case UUID text (36 characters), as stored and as part folders are named.
QString uuidText(const QUuid &id);

} // namespace pelumbra
