/*
 * Maps the three filter keys to titles, symbols, membership tests and counts for the transfer list
 * and its sidebar. Each function compares the key against the key constants in turn and gives
 * unknown text a fallback: the text itself as title, the tray symbol, acceptance of every
 * transfer, and the total count. The list and the sidebar answer differently: filterAccepts and
 * visibleIDs decide the rows shown, while sidebarCount applies its own narrower test for the In
 * Progress badge.
 */
#include "ui/listfilter.h"

#include "platform/language.h"

#include <algorithm>

namespace pelumbra::ui {

QStringList filterKeys()
{
    // This order reaches QML unchanged through MainViewState::filterKeys.
    return {kFilterAll, kFilterInProgress, kFilterCompleted};
}

QString localizedFilterTitle(const QString &key)
{
    if (key == kFilterAll)
        return translate("ListFilter", "All");
    if (key == kFilterInProgress)
        return translate("ListFilter", "In Progress");
    if (key == kFilterCompleted)
        return translate("ListFilter", "Completed");
    return key;
}

QString filterSymbol(const QString &key)
{
    if (key == kFilterInProgress)
        return QStringLiteral("arrow.down.circle.fill");
    if (key == kFilterCompleted)
        return QStringLiteral("checkmark.circle.fill");
    // kFilterAll and any unknown key both get this symbol.
    return QStringLiteral("tray.full.fill");
}

bool filterAccepts(const QString &key, const DownloadItem &item)
{
    if (key == kFilterInProgress)
        return item.status != TransferStatus::Completed;
    if (key == kFilterCompleted)
        return item.status == TransferStatus::Completed;
    return true;
}

int sidebarCount(const QString &key, const QList<DownloadItem> &items)
{
    // Wraps std::count_if over the whole list and narrows its result to int.
    const auto count = [&](auto predicate) { return int(std::count_if(items.begin(), items.end(), predicate)); };
    if (key == kFilterInProgress) {
        return count([](const DownloadItem &item) {
            return item.status == TransferStatus::Queued || item.status == TransferStatus::Checking
                   || item.status == TransferStatus::Downloading;
        });
    }
    if (key == kFilterCompleted)
        return count([](const DownloadItem &item) { return item.status == TransferStatus::Completed; });
    // All and any unknown key count every transfer, matching filterAccepts, which accepts
    // everything for them.
    return int(items.size());
}

QList<QUuid> visibleIDs(const QList<DownloadItem> &items, const QString &key)
{
    QList<QUuid> ids;
    for (const DownloadItem &item : items) {
        if (filterAccepts(key, item))
            ids << item.id;
    }
    return ids;
}

QString listTitle(const QString &key)
{
    // Only All has a list title of its own. Unknown text comes back unchanged through
    // localizedFilterTitle.
    return key == kFilterAll ? translate("ListFilter", "Transfers") : localizedFilterTitle(key);
}

QString itemCountText(int count)
{
    return translate("ListFilter", "%1 items").arg(count);
}

} // namespace pelumbra::ui
