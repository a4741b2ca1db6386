#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace pelumbra::ui {

namespace listfilter {
Q_NAMESPACE
QML_NAMED_ELEMENT(ListFilter)
// The list filters of a main window, in the sidebar's order.
enum class Filter { All,
                    InProgress,
                    Completed };
Q_ENUM_NS(Filter)
} // namespace listfilter

using ListFilter = listfilter::Filter;

QList<ListFilter> allFilters();
// The title of a filter in the interface language.
QString localizedFilterTitle(ListFilter filter);
QString filterSymbol(ListFilter filter);

// Whether a transfer is listed under a filter. "In Progress" lists everything not completed
// (paused and failed too).
bool filterAccepts(ListFilter filter, const DownloadItem &item);

// The sidebar's count for a filter: all transfers, the running ones (queued, checking,
// downloading), or the completed ones. It differs from the length of the "In Progress"
// list whenever paused or failed transfers exist.
int sidebarCount(ListFilter filter, const QList<DownloadItem> &items);

// Identifiers of the listed transfers, in the stored order.
QList<QUuid> visibleIDs(const QList<DownloadItem> &items, ListFilter filter);

// "Transfers" for All, otherwise the filter's title.
QString listTitle(ListFilter filter);
// "1 item", "3 items" / "3 个项目".
QString itemCountText(int count);

} // namespace pelumbra::ui
