/*
 * Tests TransferListModel as it mirrors the manager's item list, driven through ManagerAccess
 * hooks. Inserts and removals arrive as row signals. Updates are coalesced until the next frame
 * into one dataChanged per row that names only the changed roles, and replacing the whole list
 * resets the model. Further tests cover texts computed when a row is read (connection label,
 * language), segment fractions read from part files on disk, and TransferFilterModel refiltering a
 * row when its status changes.
 */
#include "support/manageraccess.h"
#include "support/managerwithfakes.h"
#include "support/printers.h"
#include "ui/app/appsettings.h"
#include "ui/downloads/listfilter.h"
#include "ui/downloads/transferfiltermodel.h"
#include "ui/downloads/transferlistmodel.h"
#include "uitestsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

using test::ManagerAccess;

class TransferListModelTest : public test::ManagerWithFakes
{
protected:
    // Reads one role of a single-column row as text.
    QString roleText(const TransferListModel &model, int row, int role) const
    {
        return model.data(model.index(row), role).toString();
    }
};

TEST_F(TransferListModelTest, FollowsTheManagerRowByRow)
{
    TransferListModel model(manager.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    const DownloadItem a = test::record(TransferStatus::Paused, QStringLiteral("a.bin"));
    const DownloadItem b = test::record(TransferStatus::Completed, QStringLiteral("b.bin"));
    const DownloadItem c = test::record(TransferStatus::Failed, QStringLiteral("c.bin"));
    // Inserting at 0, 0 and then 1 leaves the order b, c, a, so a sits at row 2.
    ManagerAccess::insertItem(*manager, 0, a);
    ManagerAccess::insertItem(*manager, 0, b);
    ManagerAccess::insertItem(*manager, 1, c);
    EXPECT_EQ(inserts.size(), 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(roleText(model, 0, TransferListModel::FileNameRole), QStringLiteral("b.bin"));
    EXPECT_EQ(roleText(model, 1, TransferListModel::FileNameRole), QStringLiteral("c.bin"));
    EXPECT_EQ(roleText(model, 2, TransferListModel::IdRole), uuidText(a.id));

    // A status change is one dataChanged for that row and the roles that moved, after a frame.
    DownloadItem progressed = a;
    progressed.receivedBytes = 500;
    progressed.totalBytes = 1000;
    // Two updates before the event loop runs are merged: no signal yet, then a single dataChanged
    // that carries the last state (700 bytes).
    ManagerAccess::updateItem(*manager, 2, progressed);
    progressed.receivedBytes = 700;
    ManagerAccess::updateItem(*manager, 2, progressed);
    EXPECT_TRUE(changes.isEmpty()) << "coalesced to the next frame";
    ASSERT_TRUE(changes.wait(1000));
    ASSERT_EQ(changes.size(), 1);
    const auto first = changes.at(0).at(0).value<QModelIndex>();
    const auto roles = changes.at(0).at(2).value<QList<int>>();
    // The signal covers just row 2, as both its top-left and bottom-right index show.
    EXPECT_EQ(first.row(), 2);
    EXPECT_EQ(changes.at(0).at(1).value<QModelIndex>().row(), 2);
    EXPECT_TRUE(roles.contains(TransferListModel::ByteTextRole));
    EXPECT_TRUE(roles.contains(TransferListModel::ProgressRole));
    EXPECT_FALSE(roles.contains(TransferListModel::FileNameRole));
    EXPECT_EQ(roleText(model, 2, TransferListModel::ByteTextRole), QStringLiteral("700 B / 1.0 KB"));

    // An update pending while rows move still lands on the right row.
    progressed.receivedBytes = 900;
    ManagerAccess::updateItem(*manager, 2, progressed);
    ManagerAccess::removeItemAt(*manager, 0);
    EXPECT_EQ(removes.size(), 1);
    model.flushUpdates();
    EXPECT_EQ(changes.last().at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(roleText(model, 1, TransferListModel::ByteTextRole), QStringLiteral("900 B / 1.0 KB"));

    EXPECT_EQ(resets.size(), 0) << "no reset for inserts, updates and removals";
    // Replacing the whole list is the only operation here that resets the model.
    ManagerAccess::resetItems(*manager, {b});
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.rowCount(), 1);
}

// An 8,000,000-byte item with one span: with a 5 MB threshold the label is "Single connection",
// and with 10 MB it becomes the below-threshold label. Changing the threshold emits a dataChanged
// that names only ConnectionLabelRole.
TEST_F(TransferListModelTest, ConnectionLabelReadsTheThresholdWhenDrawn)
{
    test::LanguageScope english(QStringLiteral("en"));
    DownloadItem item = test::record(TransferStatus::Paused);
    item.rangeSupported = true;
    item.totalBytes = 8'000'000;
    item.spans = {ByteSpan{0, 0, 7'999'999}};
    ManagerAccess::insertItem(*manager, 0, item);
    TransferListModel model(manager.get());
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    manager->setMinimumSegmentSizeMB(5);
    EXPECT_EQ(roleText(model, 0, TransferListModel::ConnectionLabelRole), QStringLiteral("Single connection"));
    manager->setMinimumSegmentSizeMB(10);
    EXPECT_EQ(roleText(model, 0, TransferListModel::ConnectionLabelRole),
              QStringLiteral("Below threshold · single connection"));
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(2).value<QList<int>>(), QList<int>{TransferListModel::ConnectionLabelRole});
}

// Switching the language through AppSettings emits one dataChanged for the row. Built-in texts
// such as the status label and button tooltips are retranslated, while the stored error message
// keeps the text it was saved with.
TEST_F(TransferListModelTest, LanguageSwitchRedrawsTextsButNotStoredMessages)
{
    test::LanguageScope english(QStringLiteral("en"));
    DownloadItem failed = test::record(TransferStatus::Failed);
    failed.errorMessage = QStringLiteral("The server answered 404.");
    ManagerAccess::insertItem(*manager, 0, failed);
    TransferListModel model(manager.get());
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    EXPECT_EQ(roleText(model, 0, TransferListModel::StatusLabelRole), QStringLiteral("Needs retry"));
    AppSettings::instance()->setLanguageRaw(QStringLiteral("zh-Hans"));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(roleText(model, 0, TransferListModel::StatusLabelRole), QStringLiteral("需要重试"));
    EXPECT_EQ(roleText(model, 0, TransferListModel::ErrorMessageRole), QStringLiteral("The server answered 404."));
    const auto buttons = model.data(model.index(0), TransferListModel::ButtonsRole).toList();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0).toMap().value(QStringLiteral("tooltip")).toString(), QStringLiteral("重试"));
    // The language is set back explicitly because it was changed through AppSettings, not through
    // a LanguageScope.
    AppSettings::instance()->setLanguageRaw(QStringLiteral("en"));
}

// Four 1000-byte spans. The part file for span 0 is full (1000 bytes), span 1 is half (500 bytes),
// and span 2 has no file and reads as 0.
TEST_F(TransferListModelTest, SegmentBarsFromThePartFiles)
{
    DownloadItem item = test::record(TransferStatus::Paused);
    item.rangeSupported = true;
    item.totalBytes = 4000;
    for (int i = 0; i < 4; ++i)
        item.spans << ByteSpan{i, i * 1000, i * 1000 + 999};
    test::writePartFile(item, 0, 1000);
    test::writePartFile(item, 1, 500);
    ManagerAccess::insertItem(*manager, 0, item);
    TransferListModel model(manager.get());

    const auto fractions = model.data(model.index(0), TransferListModel::SegmentFractionsRole).toList();
    ASSERT_EQ(fractions.size(), 4);
    EXPECT_DOUBLE_EQ(fractions.at(0).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(fractions.at(1).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(fractions.at(2).toDouble(), 0.0);
    EXPECT_TRUE(model.data(model.index(0), TransferListModel::SegmentsShownRole).toBool());
}

TEST_F(TransferListModelTest, FilterModelMovesRowsWithTheirStatus)
{
    const DownloadItem paused = test::record(TransferStatus::Paused);
    const DownloadItem done = test::record(TransferStatus::Completed);
    ManagerAccess::insertItem(*manager, 0, paused);
    ManagerAccess::insertItem(*manager, 1, done);
    TransferListModel list(manager.get());
    TransferFilterModel visible(&list);
    QAbstractItemModelTester tester(&visible, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Only the completed item passes the Completed filter at first, and the selection marks it.
    visible.setFilter(ListFilter::Completed);
    ASSERT_EQ(visible.rowCount(), 1);
    visible.setSelection({done.id});
    EXPECT_TRUE(visible.data(visible.index(0, 0), TransferFilterModel::SelectedRole).toBool());

    DownloadItem finished = paused;
    finished.status = TransferStatus::Completed;
    ManagerAccess::updateItem(*manager, 0, finished);
    // flushUpdates is needed because the status change would otherwise wait for the next frame
    // before the filter sees it.
    list.flushUpdates();
    EXPECT_EQ(visible.rowCount(), 2);
    // Both items now pass; row 0 is the item that was paused, as the source order is kept, and it
    // is not part of the selection.
    EXPECT_FALSE(visible.data(visible.index(0, 0), TransferFilterModel::SelectedRole).toBool());
}

} // namespace
} // namespace pelumbra::ui
