/*
 * Filters the transfer list's rows by the window's ListFilter and adds a "selected" role answered
 * from the window's own id set. A new filter makes the proxy run filterAcceptsRow again; a new
 * selection re-signals "selected" for every visible row, since any of them may have changed.
 */
#include "ui/downloads/transferfiltermodel.h"

#include "ui/downloads/listfilter.h"
#include "ui/downloads/transferlistmodel.h"

namespace pelumbra::ui {

TransferFilterModel::TransferFilterModel(TransferListModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    setSourceModel(source);
    setDynamicSortFilter(true);
    // A status change is what moves a row in or out of a filter.
    setFilterRole(TransferListModel::StatusRole);
}

void TransferFilterModel::setFilter(ListFilter filter)
{
    // Setting the current filter again is ignored, so no refiltering happens.
    if (filter == m_filter)
        return;
    m_filter = filter;
    invalidateRowsFilter();
}

void TransferFilterModel::setSelection(const QSet<QUuid> &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    // An empty proxy has no range to signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {SelectedRole});
}

QVariant TransferFilterModel::data(const QModelIndex &index, int role) const
{
    if (role != SelectedRole)
        return QSortFilterProxyModel::data(index, role);
    if (!index.isValid())
        return {};
    // The proxy index is mapped to its source row, and that row's id is looked up in the set.
    return m_selection.contains(m_source->itemAt(mapToSource(index).row()).id);
}

QHash<int, QByteArray> TransferFilterModel::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(SelectedRole, "selected");
    return names;
}

bool TransferFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // Reads the source's record by row and ignores the filter role, which only drives dynamic
    // refiltering.
    return filterAccepts(m_filter, m_source->itemAt(sourceRow));
}

} // namespace pelumbra::ui
