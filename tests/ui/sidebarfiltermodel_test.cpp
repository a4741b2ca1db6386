/*
 * Tests SidebarFilterModel, which gets its entries from a function on each refresh. The model
 * compares the new entries with what it holds and emits dataChanged only for rows that differ,
 * naming only the roles whose fields changed. QAbstractItemModelTester aborts the test on any
 * break of the item-model contract. The accessible name joins a filter's title and its count.
 */
#include "support/printers.h"
#include "ui/downloads/sidebarfiltermodel.h"
#include "uitestsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

TEST(SidebarFilterModel, SignalsOnlyTheRowsAndRolesThatChanged)
{
    QList<SidebarFilterModel::Entry> state{
        {ListFilter::All, QStringLiteral("All"), QStringLiteral("tray.full.fill"), 2, true},
        {ListFilter::InProgress, QStringLiteral("In Progress"), QStringLiteral("arrow.down.circle.fill"), 1, false},
        {ListFilter::Completed, QStringLiteral("Completed"), QStringLiteral("checkmark.circle.fill"), 1, false},
    };
    // The lambda captures state by reference, so edits made before refresh() are what the model
    // reads.
    SidebarFilterModel model([&] { return state; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1), SidebarFilterModel::FilterRole).toInt(), int(ListFilter::InProgress));

    model.refresh();
    // A refresh with identical entries emits nothing.
    EXPECT_TRUE(changed.isEmpty()) << "nothing changed, nothing said";

    // A transfer finished: two counts move, nothing else.
    state[1].count = 0;
    state[2].count = 2;
    model.refresh();
    // Two rows changed, so there are two signals, one for each row rather than one for a range,
    // and row 1 comes first.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_TRUE(changed.at(0).at(2).value<QList<int>>().contains(SidebarFilterModel::CountRole));
    EXPECT_FALSE(changed.at(0).at(2).value<QList<int>>().contains(SidebarFilterModel::TitleRole));
    EXPECT_EQ(model.data(model.index(2), SidebarFilterModel::CountRole).toInt(), 2);

    // Another filter chosen.
    changed.clear();
    state[0].selected = false;
    state[2].selected = true;
    model.refresh();
    ASSERT_EQ(changed.size(), 2);
    // The second signal is for row 2 and lists only SelectedRole, because only the selection flag
    // changed there.
    EXPECT_EQ(changed.at(1).at(2).value<QList<int>>(), QList<int>{SidebarFilterModel::SelectedRole});
}

TEST(SidebarFilterModel, AccessibleNameCarriesTheCount)
{
    test::LanguageScope english(QStringLiteral("en"));
    SidebarFilterModel model([] {
        return QList<SidebarFilterModel::Entry>{{ListFilter::Completed, QStringLiteral("Completed"), QString(), 3, false}};
    });
    EXPECT_EQ(model.data(model.index(0), SidebarFilterModel::AccessibleNameRole).toString(), QStringLiteral("Completed, 3"));
}

} // namespace
} // namespace pelumbra::ui
