#pragma once

#include "ui/downloads/listfilter.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

namespace pelumbra::ui {

// The sidebar's filter buttons of one window: one row per filter, in the sidebar's order, with
// its title, symbol, count and whether it is the one shown. `refresh` recomputes every row and
// signals only the rows and roles whose value changed.
class SidebarFilterModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { FilterRole = Qt::UserRole + 1,
                TitleRole,
                SymbolRole,
                CountRole,
                SelectedRole,
                AccessibleNameRole };
    Q_ENUM(Role)

    struct Entry
    {
        ListFilter filter;
        QString title;
        QString symbol;
        int count = 0;
        bool selected = false;
        bool operator==(const Entry &) const = default;
    };
    // The window's current state, turned into the rows.
    using Source = std::function<QList<Entry>()>;

    explicit SidebarFilterModel(Source source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void refresh();

private:
    Source m_source;
    QList<Entry> m_entries;
};

} // namespace pelumbra::ui
