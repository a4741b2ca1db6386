/*
 * Holds a snapshot of the sidebar entries that the source callback builds and serves them as list
 * rows. The constructor takes the first snapshot; refresh takes a new one and compares it with the
 * old. A change in the number of rows resets the whole model. Otherwise each row that differs gets
 * one dataChanged naming only its changed roles, so bound buttons redraw just those.
 */
#include "ui/downloads/sidebarfiltermodel.h"

#include "platform/language.h"

namespace pelumbra::ui {

SidebarFilterModel::SidebarFilterModel(Source source, QObject *parent)
    : QAbstractListModel(parent), m_source(std::move(source))
{
    // The source is called during construction, so it must already work when the model is built.
    m_entries = m_source();
}

int SidebarFilterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SidebarFilterModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects invalid, out-of-range and child indexes before at() is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case FilterRole:
        return int(entry.filter);
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case SymbolRole:
        return entry.symbol;
    case CountRole:
        return entry.count;
    case SelectedRole:
        return entry.selected;
    case AccessibleNameRole:
        // What a screen reader says for the button: its title and count.
        return translate("Sidebar", "%1, %2").arg(entry.title).arg(entry.count);
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarFilterModel::roleNames() const
{
    return {{FilterRole, "filter"}, {TitleRole, "title"}, {SymbolRole, "symbol"}, {CountRole, "count"}, {SelectedRole, "selected"}, {AccessibleNameRole, "accessibleName"}};
}

void SidebarFilterModel::refresh()
{
    const QList<Entry> entries = m_source();
    // Rows are matched by position, not by filter, so a different row count can only be handled by
    // a full reset.
    if (entries.size() != m_entries.size()) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const Entry &before = m_entries.at(row);
        const Entry &after = entries.at(row);
        if (before == after)
            continue;
        QList<int> roles;
        // The accessible name is built from the title and the count, so a change to either also
        // signals it. When both change, the role appears twice in the list.
        if (before.title != after.title)
            roles << TitleRole << Qt::DisplayRole << AccessibleNameRole;
        if (before.symbol != after.symbol)
            roles << SymbolRole;
        if (before.count != after.count)
            roles << CountRole << AccessibleNameRole;
        if (before.selected != after.selected)
            roles << SelectedRole;
        if (before.filter != after.filter)
            roles << FilterRole;
        m_entries[row] = after;
        emit dataChanged(index(int(row)), index(int(row)), roles);
    }
}

} // namespace pelumbra::ui
