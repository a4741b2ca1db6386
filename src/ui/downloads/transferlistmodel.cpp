/*
 * Mirrors the manager's item list as a list model and derives every row text on demand in value.
 * Manager signals arrive in onInserted, onRemoved, onUpdated and onReset. The first three check
 * that the manager's list still lines up with the copy and fall back to a full reset when it does
 * not. An update swaps in the new record at once but keeps the one the view last saw in m_pending.
 * The single-shot frame timer then calls flushUpdates, which compares old and new role by role and
 * signals only what differs. Language and threshold changes re-signal fixed role lists across
 * every row.
 */
#include "ui/downloads/transferlistmodel.h"

#include "manager/downloadmanager.h"
#include "platform/language.h"
#include "ui/app/appsettings.h"
#include "ui/downloads/formatting.h"
#include "ui/downloads/rowmenu.h"
#include "ui/downloads/rowpresentation.h"
#include "ui/theme/symbols.h"

#include <QVariantMap>

namespace pelumbra::ui {

TransferListModel::TransferListModel(DownloadManager *manager, QObject *parent)
    : QAbstractListModel(parent), m_manager(manager)
{
    // A single-shot timer of 16 ms, about one frame at 60 Hz, is started only by onUpdated.
    m_frame.setSingleShot(true);
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, &TransferListModel::flushUpdates);
    // Without a manager the list stays empty and no signal is connected; value then uses defaults:
    // a threshold of 1 and no verified or joined fraction.
    if (!m_manager)
        return;
    m_items = m_manager->items();
    connect(m_manager, &DownloadManager::itemInserted, this, &TransferListModel::onInserted);
    connect(m_manager, &DownloadManager::itemRemoved, this, &TransferListModel::onRemoved);
    connect(m_manager, &DownloadManager::itemUpdated, this, &TransferListModel::onUpdated);
    connect(m_manager, &DownloadManager::itemsReset, this, &TransferListModel::onReset);
    connect(m_manager, &DownloadManager::minimumSegmentSizeMBChanged, this,
            [this] { refreshRoles({ConnectionLabelRole}); });
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, [this] {
        // These are the roles that hold translated text.
        refreshRoles({StatusLabelRole, ConnectionLabelRole, RemainingTextRole, SegmentHeadingRole, ButtonsRole,
                      MenuRole, AccessibleDescriptionRole});
    });
}

int TransferListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TransferListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return value(m_items.at(index.row()), role);
}

QHash<int, QByteArray> TransferListModel::roleNames() const
{
    return {
        {IdRole, "transferId"},
        {FileNameRole, "fileName"},
        {StatusRole, "status"},
        {StatusLabelRole, "statusLabel"},
        {StatusColourRole, "statusColour"},
        {StatusSymbolRole, "statusSymbol"},
        {ConnectionLabelRole, "connectionLabel"},
        {DownloadingRole, "downloading"},
        {SpeedTextRole, "speedText"},
        {RemainingTextRole, "remainingText"},
        {ProgressRole, "progress"},
        {ByteTextRole, "byteText"},
        {PercentTextRole, "percentText"},
        {CompletedRole, "completed"},
        {SegmentsShownRole, "segmentsShown"},
        {SegmentHeadingRole, "segmentHeading"},
        {SegmentFractionsRole, "segmentFractions"},
        {FailureShownRole, "failureShown"},
        {ErrorMessageRole, "errorMessage"},
        {RangeWarningShownRole, "rangeWarningShown"},
        {ButtonsRole, "buttons"},
        {LinkRole, "link"},
        {LinkTooltipRole, "linkTooltip"},
        {MenuRole, "menu"},
        {AccessibleDescriptionRole, "accessibleDescription"},
    };
}

// Used by data for the current record and by flushUpdates for both the old and the new one. Every
// role depends only on the record, except those that also read the manager's live progress.
QVariant TransferListModel::value(const DownloadItem &item, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
        return item.fileName;
    case IdRole:
        return uuidText(item.id);
    case StatusRole:
        return rawValue(item.status);
    case StatusLabelRole:
        // While a downloading transfer's parts are being joined, the join replaces both the label
        // and the progress value.
        if (joinedFraction(item))
            return translate("RowTexts", "Joining…");
        return label(item.status);
    case StatusColourRole:
        return statusStyle(item.status).colour;
    case StatusSymbolRole:
        return statusStyle(item.status).symbol;
    case ConnectionLabelRole:
        // With no manager, a threshold of 1 MB is assumed.
        return connectionLabel(item, m_manager ? m_manager->minimumSegmentSizeMB() : 1);
    case DownloadingRole:
        return item.status == TransferStatus::Downloading;
    case SpeedTextRole:
        // While the checksum is checked, its progress replaces the speed.
        if (const std::optional<double> checked = m_manager ? m_manager->verifiedFraction(item.id) : std::nullopt)
            return checksumProgressText(*checked);
        return formatRate(item.speedBytesPerSecond);
    case RemainingTextRole:
        return item.status == TransferStatus::Downloading ? remainingTimeText(item) : QString();
    case ProgressRole:
        if (const std::optional<double> joined = joinedFraction(item))
            return *joined;
        return progressFraction(item);
    case ByteTextRole:
        return byteText(item);
    case PercentTextRole:
        return percentText(item);
    case CompletedRole:
        return item.status == TransferStatus::Completed;
    case SegmentsShownRole:
        return showsSegments(item);
    case SegmentHeadingRole:
        return connectionCountText(connectionsInUse(item));
    case SegmentFractionsRole: {
        QVariantList fractions;
        if (!showsSegments(item))
            return fractions;
        for (const ByteSpan &span : item.spans)
            fractions << (m_manager ? std::clamp(m_manager->segmentFraction(item, span), 0.0, 1.0) : 0.0);
        return fractions;
    }
    case FailureShownRole:
        return showsFailure(item);
    case ErrorMessageRole:
        return item.errorMessage.value_or(QString());
    case RangeWarningShownRole:
        return showsRangeWarning(item);
    case ButtonsRole: {
        QVariantList buttons;
        for (const RowButton &button : rowButtons(item.status)) {
            // Each button becomes a map so that QML reads its fields by name; "command" is what
            // the view sends back.
            buttons << QVariantMap{
                {QStringLiteral("command"), button.command},
                {QStringLiteral("symbol"), button.symbol},
                {QStringLiteral("symbolSize"), button.symbolSize},
                {QStringLiteral("symbolColour"), button.symbolColour},
                {QStringLiteral("circleColour"), button.circleColour},
                {QStringLiteral("circleOpacity"), button.circleOpacity},
                {QStringLiteral("tooltip"), button.tooltip},
            };
        }
        return buttons;
    }
    case LinkRole:
        return item.sourceURL;
    case LinkTooltipRole:
        return linkTooltip(item);
    case MenuRole: {
        QVariantList entries;
        for (const RowMenuEntry &entry : rowMenu(item.status)) {
            entries << QVariantMap{
                {QStringLiteral("command"), entry.command},
                {QStringLiteral("title"), entry.title},
                {QStringLiteral("symbol"), entry.symbol},
                {QStringLiteral("destructive"), entry.destructive},
            };
        }
        return entries;
    }
    case AccessibleDescriptionRole:
        // What a screen reader adds to the file name: status, bytes and the link.
        return QStringList{label(item.status), byteText(item), item.sourceURL}.join(QStringLiteral(", "));
    default:
        return {};
    }
}

void TransferListModel::onInserted(int row)
{
    const QList<DownloadItem> &source = m_manager->items();
    // The row must lie between 0 and the copy's size, and the manager's list must be exactly one
    // longer. With a copy of 3 rows and a manager list of 4, row 3 appends and row 5 resets.
    if (row < 0 || row > m_items.size() || source.size() != m_items.size() + 1)
        return onReset();
    beginInsertRows({}, row, row);
    m_items.insert(row, source.at(row));
    endInsertRows();
}

void TransferListModel::onRemoved(int row)
{
    if (row < 0 || row >= m_items.size() || m_manager->items().size() != m_items.size() - 1)
        return onReset();
    beginRemoveRows({}, row, row);
    // Its pending record is dropped together with the row.
    m_pending.remove(m_items.at(row).id);
    m_items.removeAt(row);
    endRemoveRows();
}

std::optional<double> TransferListModel::joinedFraction(const DownloadItem &item) const
{
    return m_manager && item.status == TransferStatus::Downloading ? m_manager->joinedFraction(item.id) : std::nullopt;
}

void TransferListModel::onUpdated(int row)
{
    const QList<DownloadItem> &source = m_manager->items();
    // The id check catches a reorder that kept the size unchanged.
    if (row < 0 || row >= m_items.size() || source.size() != m_items.size() || source.at(row).id != m_items.at(row).id)
        return onReset();
    // Only the first update in a frame stores the old record. Progress going from 10% to 20% to
    // 30% within one frame is then compared as 10% against 30%.
    if (!m_pending.contains(m_items.at(row).id))
        m_pending.insert(m_items.at(row).id, m_items.at(row));
    m_items[row] = source.at(row);
    // A running timer is not restarted, so a steady stream of updates still flushes once per 16 ms
    // instead of being postponed forever.
    if (!m_frame.isActive())
        m_frame.start();
}

void TransferListModel::onReset()
{
    beginResetModel();
    // Pending comparisons are meaningless after a reset, because every row is redrawn anyway.
    m_pending.clear();
    m_items = m_manager ? m_manager->items() : QList<DownloadItem>();
    endResetModel();
}

void TransferListModel::flushUpdates()
{
    // flushUpdates is public and may run before the timer fires, so the timer is stopped to avoid
    // a second, empty flush.
    m_frame.stop();
    // Pending is emptied before any signal is sent, so updates that arrive while signals go out
    // start a new batch.
    const auto pending = std::exchange(m_pending, {});
    // roleNames has no Qt::DisplayRole, so the file name's display role is added separately below.
    const auto roles = roleNames().keys();
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const auto it = pending.constFind(m_items.at(row).id);
        if (it == pending.constEnd())
            continue;
        QList<int> changed;
        for (int role : roles) {
            if (value(*it, role) != value(m_items.at(row), role))
                changed << role;
        }
        // The segment bars and a join read the manager's live counts, so they cannot be compared.
        if (showsSegments(m_items.at(row)) && !changed.contains(SegmentFractionsRole))
            changed << SegmentFractionsRole;
        // Nor can the checksum check's progress.
        if (m_manager && m_manager->verifiedFraction(m_items.at(row).id) && !changed.contains(SpeedTextRole))
            changed << SpeedTextRole;
        // Join progress is live, like the fractions above, so it is signalled on every flush while
        // the join lasts.
        if (joinedFraction(m_items.at(row)))
            changed << StatusLabelRole << ProgressRole;
        if (changed.isEmpty())
            continue;
        if (changed.contains(FileNameRole))
            changed << Qt::DisplayRole;
        const QModelIndex at = index(int(row));
        emit dataChanged(at, at, changed);
    }
}

void TransferListModel::refreshRoles(const QList<int> &roles)
{
    // With no rows, index(-1) would be invalid.
    if (m_items.isEmpty())
        return;
    emit dataChanged(index(0), index(int(m_items.size()) - 1), roles);
}

} // namespace pelumbra::ui
