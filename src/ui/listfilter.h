#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace pelumbra::ui {

// The filter keys, stored as these exact strings whatever the interface language.
inline const QString kFilterAll = QStringLiteral("全部");
inline const QString kFilterInProgress = QStringLiteral("进行中");
inline const QString kFilterCompleted = QStringLiteral("已完成");

QStringList filterKeys();
// The title of a filter key in the interface language; any other text comes back unchanged.
QString localizedFilterTitle(const QString &key);
QString filterSymbol(const QString &key);

// Whether a transfer is listed under a filter. "In Progress" lists everything not completed
// (paused and failed too); an unknown key lists everything.
bool filterAccepts(const QString &key, const DownloadItem &item);

// The sidebar's count for a filter: all transfers, the running ones (queued, checking,
// downloading), or the completed ones. It differs from the length of the "In Progress"
// list whenever paused or failed transfers exist.
int sidebarCount(const QString &key, const QList<DownloadItem> &items);

// Identifiers of the listed transfers, in the stored order.
QList<QUuid> visibleIDs(const QList<DownloadItem> &items, const QString &key);

// "Transfers" for All, otherwise the filter's title.
QString listTitle(const QString &key);
// "3 items" / "3 个项目" (no singular form).
QString itemCountText(int count);

} // namespace pelumbra::ui
