#pragma once

#include "ui/downloads/listfilter.h"

#include <QSet>
#include <QSortFilterProxyModel>
#include <QUuid>

namespace pelumbra::ui {

class TransferListModel;

// The transfers one main window lists: the manager's rows under the window's filter, in the
// stored order, each with whether the window has it ticked (role "selected").
class TransferFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum { SelectedRole = Qt::UserRole + 100 };

    explicit TransferFilterModel(TransferListModel *source, QObject *parent = nullptr);

    void setFilter(ListFilter filter);
    ListFilter filter() const { return m_filter; }
    void setSelection(const QSet<QUuid> &selection);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    TransferListModel *m_source;
    ListFilter m_filter = ListFilter::All;
    QSet<QUuid> m_selection;
};

} // namespace pelumbra::ui
