#pragma once

#include "model/bytespan.h"
#include "model/retrynote.h"
#include "model/transferchoices.h"
#include "model/transferstatus.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUuid>

#include <optional>

namespace pelumbra {

// What a transfer sends its site with every request: what a browser sent with the link (the
// page it came from, the browser's user agent, the site's cookies for that link), or what the
// user gave (pelumbra-cli's --referer, --user-agent, --load-cookies and --header, the add
// panel's fields). Sent again with every request of the transfer, so that a site which checks
// them answers Pelumbra as it answers the browser. Empty means absent. Cookies and header
// values are secrets: never logged nor shown in full.
struct SiteRequest
{
    QString referrer;
    QString userAgent;
    QString cookies; // the value of a Cookie header, "name=value; name2=value2"
    // Further header fields, name and value, in the order given.
    QList<QPair<QString, QString>> headers;

    bool isEmpty() const { return referrer.isEmpty() && userAgent.isEmpty() && cookies.isEmpty() && headers.isEmpty(); }
    // This request over `base`: each part given here replaces base's, the others stay.
    SiteRequest over(SiteRequest base) const
    {
        for (auto [part, baseValue] : {std::pair{&referrer, &base.referrer}, {&userAgent, &base.userAgent}, {&cookies, &base.cookies}}) {
            if (!part->isEmpty())
                *baseValue = *part;
        }
        if (!headers.isEmpty())
            base.headers = headers;
        return base;
    }
    friend bool operator==(const SiteRequest &, const SiteRequest &) = default;
};

// The record of one transfer, a plain value identified by `id`.
struct DownloadItem
{
    QUuid id;
    QString sourceURL;
    // Where the link led when it was last probed (after its redirects): the address the spans
    // are fetched from. Absent when the link led nowhere else.
    std::optional<QString> resolvedURL;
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

    // What the running transfer has now, never stored in the list (sent to other Pelumbra
    // programs with the record). The TCP connections receiving for it (0 while it does not
    // run), and the most the server accepted in this run when it turned further ones away.
    int openConnections = 0;
    std::optional<int> connectionCeiling;
    // While the transfer waits to try again after a failure, with nothing received meanwhile.
    std::optional<RetryNote> retry;
};

// How a transfer connects: what it has open against what it asked for, and why fewer.
struct ConnectionUse
{
    enum class Fewer { No,
                       ServerLimit, // the server turned connections away, or has no ranges
                       SmallFile }; // the file was planned in fewer spans than connections
    // True while the transfer runs with connections open: `open` counts them. Otherwise
    // `open` is the plan: its spans, at most its connection count (a span split for a free
    // connection makes more spans than connections).
    bool live = false;
    qint64 open = 0;
    qint64 asked = 0; // the record's connection count (the plan's when it has none)
    Fewer fewer = Fewer::No;
};
ConnectionUse connectionUse(const DownloadItem &item);

// Canonical upper-case UUID text (36 characters), as stored and as part folders are named.
QString uuidText(const QUuid &id);

} // namespace pelumbra
