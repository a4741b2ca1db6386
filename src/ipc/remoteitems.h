#pragma once

#include "model/downloaditem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace pelumbra::ipc {

// Transfers travel between programs as the list file writes them, without what only the
// engine needs (the site's cookies, referrer and user agent stay in the owner).
QJsonArray itemsArray(QList<DownloadItem> items);

// The transfers of an "items" message; none for another message or unreadable records.
std::optional<QList<DownloadItem>> itemsOf(const QJsonObject &message);

} // namespace pelumbra::ipc
