#include "support/manageraccess.h"
#include "support/managerwithfakes.h"
#include "support/printers.h"
#include "ui/appsettings.h"
#include "ui/listfilter.h"
#include "ui/alertstate.h"
#include "ui/mainviewstate.h"
#include "uitestsupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

using test::ManagerAccess;

class MainViewStateTest : public test::ManagerWithFakes
{
protected:
    void SetUp() override
    {
        ManagerWithFakes::SetUp();
        view.setManager(manager.get());
    }

    DownloadItem add(TransferStatus status, const QString &name)
    {
        const DownloadItem item = test::record(status, name);
        ManagerAccess::insertItem(*manager, int(manager->items().size()), item);
        return item;
    }

    test::LanguageScope english{QStringLiteral("en")};
    MainViewState view;
};

TEST_F(MainViewStateTest, EmptyList)
{
    EXPECT_FALSE(view.hasVisibleItems());
    for (const QString &key : filterKeys())
        EXPECT_EQ(view.filterCount(key), 0);
    EXPECT_EQ(view.speedText(), QStringLiteral("0 B/s"));
    EXPECT_EQ(view.pageTitle(), QStringLiteral("Downloads"));
    EXPECT_EQ(view.selectedFilter(), kFilterAll);
    EXPECT_EQ(view.selectedSection(), QStringLiteral("downloads"));
}

TEST_F(MainViewStateTest, BulkActionsTouchOnlyVisibleSelections)
{
    const DownloadItem done = add(TransferStatus::Completed, QStringLiteral("done.iso"));
    const DownloadItem paused = add(TransferStatus::Paused, QStringLiteral("paused.iso"));
    view.toggleSelection(uuidText(done.id));
    view.toggleSelection(uuidText(paused.id));
    EXPECT_EQ(view.actionsTitle(), QStringLiteral("Actions (2)"));

    view.showFilter(kFilterCompleted);
    EXPECT_EQ(view.actionCount(), 1);
    EXPECT_EQ(view.itemCountText(), QStringLiteral("1 items"));
    EXPECT_EQ(view.listTitle(), QStringLiteral("Completed"));

    QSignalSpy issued(&view, &MainViewState::commandIssued);
    view.removeSelected();
    ASSERT_EQ(issued.size(), 1);
    EXPECT_EQ(issued.at(0).at(1).toStringList(), QStringList{uuidText(done.id)});
    ASSERT_EQ(manager->items().size(), 1);
    EXPECT_EQ(manager->items().at(0).id, paused.id);
    EXPECT_EQ(view.selectedIDs(), QStringList{uuidText(paused.id)}) << "the hidden one stays ticked";
    EXPECT_FALSE(view.hasVisibleItems()) << "the empty state shows although a transfer exists";
}

TEST_F(MainViewStateTest, SelectAllUnderAFilterThenAll)
{
    const DownloadItem done = add(TransferStatus::Completed, QStringLiteral("one"));
    add(TransferStatus::Failed, QStringLiteral("two"));
    view.showFilter(kFilterCompleted);
    view.toggleSelectAll();
    EXPECT_EQ(view.selectToggleTitle(), QStringLiteral("Deselect All"));
    view.showFilter(kFilterAll);
    EXPECT_EQ(view.selectedIDs(), QStringList{uuidText(done.id)});
    EXPECT_EQ(view.selectToggleTitle(), QStringLiteral("Select All"));
    EXPECT_EQ(view.listTitle(), QStringLiteral("Transfers"));
}

TEST_F(MainViewStateTest, RowCommandsLeaveTheSelectionAlone)
{
    const DownloadItem done = add(TransferStatus::Completed, QStringLiteral("kept.txt"));
    view.toggleSelection(uuidText(done.id));
    view.rowCommand(uuidText(done.id), QStringLiteral("remove"));
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_EQ(view.selectedIDs(), QStringList{uuidText(done.id)});
    EXPECT_EQ(view.actionCount(), 0);
    view.rowCommand(QStringLiteral("not-a-uuid"), QStringLiteral("remove")); // ignored
}

TEST_F(MainViewStateTest, SectionsAndTexts)
{
    manager->setMinimumSegmentSizeMB(7);
    EXPECT_EQ(view.segmentationText(),
              QStringLiteral("Files at least 7 MB are split when the server supports byte ranges; each connection "
                             "shows its own progress."));
    view.showFilter(kFilterCompleted);
    view.showConverter();
    EXPECT_EQ(view.pageTitle(), QStringLiteral("Link Converter"));
    EXPECT_FALSE(view.filterSelected(kFilterCompleted));
    EXPECT_EQ(view.selectedFilter(), kFilterCompleted) << "the converter keeps the filter";
    view.showFilter(kFilterAll);
    EXPECT_TRUE(view.filterSelected(kFilterAll));

    QSignalSpy changed(&view, &MainViewState::viewChanged);
    AppSettings::instance()->setLanguageRaw(QStringLiteral("zh-Hans"));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(view.pageTitle(), QStringLiteral("文件下载"));
    EXPECT_EQ(view.segmentationText(),
              QStringLiteral("大于 7 MB 且服务器支持 Range 时会并行下载，并显示每路进度；其他情况使用单连接。"));
    AppSettings::instance()->setLanguageRaw(QStringLiteral("en"));
}

TEST_F(MainViewStateTest, AlertClearsBothMessages)
{
    ManagerAccess::report(*manager, UserMessage::info(QStringLiteral("Sent to Transmission.")));
    EXPECT_TRUE(view.alertPresented());
    EXPECT_EQ(view.alertTitle(), QStringLiteral("Sent to P2P Client"));
    ManagerAccess::report(*manager, UserMessage::error(QStringLiteral("Not a link.")));
    EXPECT_EQ(view.alertTitle(), QStringLiteral("Could Not Add Download"));
    EXPECT_EQ(view.alertMessage(), QStringLiteral("Not a link."));
    view.dismissAlert();
    EXPECT_TRUE(AlertState::of(manager.get())->lastError().isEmpty());
    EXPECT_TRUE(AlertState::of(manager.get())->lastInfo().isEmpty());
    EXPECT_FALSE(view.alertPresented());
}

TEST_F(MainViewStateTest, AddKeepsRefusedTextAndClearsAccepted)
{
    view.setProperty("urlText", QStringLiteral("  not a link  "));
    view.addURL();
    EXPECT_FALSE(AlertState::of(manager.get())->lastError().isEmpty());
    EXPECT_EQ(view.property("urlText").toString(), QStringLiteral("  not a link  "));
    view.dismissAlert();

    view.setProperty("urlText", QStringLiteral(" %1/file.bin \n").arg(QLatin1String(kClosedPort)));
    view.addURL();
    EXPECT_TRUE(AlertState::of(manager.get())->lastError().isEmpty());
    EXPECT_TRUE(view.property("urlText").toString().isEmpty());
    ASSERT_EQ(manager->items().size(), 1);
    EXPECT_EQ(manager->items().at(0).sourceURL, QStringLiteral("%1/file.bin").arg(QLatin1String(kClosedPort)));
}

} // namespace
} // namespace pelumbra::ui
