#pragma once

#include "model/downloaditem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace pelumbra::ipc {

// Transfers travel between programs as the list file writes them, without what only the
// engine needs (the site's cookies, referrer and user agent stay in the owner), and with what
// a running transfer has now ("openConnections", "connectionCeiling", "retry"), which the list file
// never holds.
QJsonArray itemsArray(QList<DownloadItem> items);

// What a link's requests carry, as a link of an "add" request holds it beside its "url":
// "referrer", "userAgent", "cookies" (as a browser sends them) and "headers" (as the list file
// holds them), each only when present.
QJsonObject siteObject(const SiteRequest &site);

// The transfers of an "items" message; none for another message or unreadable records.
std::optional<QList<DownloadItem>> itemsOf(const QJsonObject &message);

} // namespace pelumbra::ipc
