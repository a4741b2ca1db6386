/*
 * Gives each list filter its title, icon name, membership test and sidebar count, and builds the
 * visible id list and list headings from them.
 */
#include "ui/downloads/listfilter.h"

#include "platform/language.h"
#include "ui/app/countedtext.h"

#include <algorithm>

namespace pelumbra::ui {

QList<ListFilter> allFilters()
{
    return {ListFilter::All, ListFilter::InProgress, ListFilter::Completed};
}

QString localizedFilterTitle(ListFilter filter)
{
    switch (filter) {
    case ListFilter::InProgress:
        return translate("ListFilter", "In Progress");
    case ListFilter::Completed:
        return translate("ListFilter", "Completed");
    case ListFilter::All:
        // All falls through to the shared return below, which also answers any value outside the
        // enum.
        break;
    }
    return translate("ListFilter", "All");
}

QString filterSymbol(ListFilter filter)
{
    switch (filter) {
    case ListFilter::InProgress:
        return QStringLiteral("arrow.down.circle.fill");
    case ListFilter::Completed:
        return QStringLiteral("checkmark.circle.fill");
    case ListFilter::All:
        break;
    }
    return QStringLiteral("tray.full.fill");
}

bool filterAccepts(ListFilter filter, const DownloadItem &item)
{
    switch (filter) {
    case ListFilter::InProgress:
        return item.status != TransferStatus::Completed;
    case ListFilter::Completed:
        return item.status == TransferStatus::Completed;
    case ListFilter::All:
        break;
    }
    return true;
}

int sidebarCount(ListFilter filter, const QList<DownloadItem> &items)
{
    const auto count = [&](auto predicate) { return int(std::count_if(items.begin(), items.end(), predicate)); };
    switch (filter) {
    case ListFilter::InProgress:
        // Counts only queued, checking and downloading: with 2 downloading, 1 paused and 1 failed
        // the sidebar shows 2 while the In Progress list holds 4.
        return count([](const DownloadItem &item) {
            return item.status == TransferStatus::Queued || item.status == TransferStatus::Checking
                || item.status == TransferStatus::Downloading;
        });
    case ListFilter::Completed:
        return count([](const DownloadItem &item) { return item.status == TransferStatus::Completed; });
    case ListFilter::All:
        break;
    }
    // All counts every item whatever its status.
    return int(items.size());
}

QList<QUuid> visibleIDs(const QList<DownloadItem> &items, ListFilter filter)
{
    QList<QUuid> ids;
    for (const DownloadItem &item : items) {
        // Uses filterAccepts, not the sidebar's narrower test, and keeps the items' order.
        if (filterAccepts(filter, item))
            ids << item.id;
    }
    return ids;
}

QString listTitle(ListFilter filter)
{
    // All gets the heading "Transfers" instead of its sidebar title "All".
    return filter == ListFilter::All ? translate("ListFilter", "Transfers") : localizedFilterTitle(filter);
}

QString itemCountText(int count)
{
    // Both forms are passed; the plural is marked for extraction by QT_TRANSLATE_N_NOOP.
    return countedText(count, "ListFilter", "%n item",
                       QT_TRANSLATE_N_NOOP("ListFilter", "%n items"));
}

} // namespace pelumbra::ui
