#pragma once

#include "model/downloaditem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <optional>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::ui {

// One row per transfer of the manager, in the stored order, with every text the row draws.
// Keeps its own copy of the records so that begin/end calls always match what the view saw:
// the manager's insert/remove become row inserts/removes, an update becomes dataChanged for
// that row and the roles that changed (coalesced to one update per frame), and only the
// manager's reset resets the model.
class TransferListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        FileNameRole,
        StatusRole, // raw value
        StatusLabelRole,
        StatusColourRole,
        StatusSymbolRole,
        ConnectionLabelRole,
        DownloadingRole,
        SpeedTextRole,
        RemainingTextRole,
        ProgressRole,
        ByteTextRole,
        PercentTextRole,
        CompletedRole,
        SegmentsShownRole,
        SegmentHeadingRole,
        SegmentFractionsRole,
        FailureShownRole,
        ErrorMessageRole,
        RangeWarningShownRole,
        ButtonsRole,
        LinkRole,
        LinkTooltipRole,
        MenuRole,
        AccessibleDescriptionRole,
    };
    Q_ENUM(Role)

    explicit TransferListModel(DownloadManager *manager, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const DownloadItem &itemAt(int row) const { return m_items.at(row); }
    // Delivers the pending progress updates now instead of at the next frame.
    void flushUpdates();

private:
    QVariant value(const DownloadItem &item, int role) const;
    // While the transfer's parts are joined: the share joined so far.
    std::optional<double> joinedFraction(const DownloadItem &item) const;
    void onInserted(int row);
    void onRemoved(int row);
    void onUpdated(int row);
    void onReset();
    // Every row's texts, after a language or threshold change.
    void refreshRoles(const QList<int> &roles);

    QPointer<DownloadManager> m_manager;
    QList<DownloadItem> m_items;
    // Rows updated since the last frame, by id, with their record as the view last saw it.
    QHash<QUuid, DownloadItem> m_pending;
    QTimer m_frame;
};

} // namespace pelumbra::ui
