/*
 * Tests MainViewState, the view model over a download manager built with fakes. Each test puts
 * records straight into the manager's list. It then drives the view through its filter, selection,
 * row, alert and delete-key methods. Finally it checks the texts the view exposes, the
 * commandIssued signal, the manager's items and the ConfirmationState the view owns. Removing an
 * unfinished transfer only sets a pending question that runs on confirm, while finished rows go at
 * once. Many manager changes reach viewChanged as one batched signal rather than one per change.
 */
#include "support/manageraccess.h"
#include "support/managerwithfakes.h"
#include "support/printers.h"
#include "ui/app/appsettings.h"
#include "ui/downloads/alertstate.h"
#include "ui/downloads/confirmationstate.h"
#include "ui/downloads/listfilter.h"
#include "ui/downloads/mainviewstate.h"
#include "uitestsupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

using test::ManagerAccess;

// Fixture on ManagerWithFakes, whose manager, workspace fake and downloads folder the tests use;
// the view is attached to that manager in SetUp, so every test starts from an empty list.
class MainViewStateTest : public test::ManagerWithFakes
{
protected:
    void SetUp() override
    {
        ManagerWithFakes::SetUp();
        // The view reads everything it shows from this manager, so tests act on manager and
        // observe through view.
        view.setManager(manager.get());
    }

    // Builds a record with the given status and name and points it at the fake downloads folder,
    // so open and reveal resolve paths under it. It inserts the record through ManagerAccess and
    // returns the copy so the test can use its id.
    DownloadItem add(TransferStatus status, const QString &name)
    {
        DownloadItem item = test::record(status, name);
        item.destinationFolder = downloads();
        // Inserting at the current size appends, so records keep the order they were added in.
        ManagerAccess::insertItem(*manager, int(manager->items().size()), item);
        return item;
    }

    // Declared before view, so English is in force when view is built, and destroyed after it
    // because members go in reverse order.
    test::LanguageScope english{QStringLiteral("en")};
    MainViewState view;
};

// A fresh view over no items shows zero in every filter count and 0 B/s, with the All filter and
// the downloads section chosen.
TEST_F(MainViewStateTest, EmptyList)
{
    EXPECT_FALSE(view.hasVisibleItems());
    for (ListFilter filter : allFilters())
        EXPECT_EQ(view.filterCount(filter), 0);
    EXPECT_EQ(view.speedText(), QStringLiteral("0 B/s"));
    EXPECT_EQ(view.pageTitle(), QStringLiteral("Downloads"));
    EXPECT_EQ(view.selectedFilter(), ListFilter::All);
    EXPECT_EQ(view.selectedSection(), QStringLiteral("downloads"));
}

// Ticks survive a change of filter, but bulk actions count and act only on ticked rows the current
// filter shows.
TEST_F(MainViewStateTest, BulkActionsTouchOnlyVisibleSelections)
{
    const DownloadItem done = add(TransferStatus::Completed, QStringLiteral("done.iso"));
    const DownloadItem paused = add(TransferStatus::Paused, QStringLiteral("paused.iso"));
    view.toggleSelection(uuidText(done.id));
    view.toggleSelection(uuidText(paused.id));
    EXPECT_EQ(view.actionsTitle(), QStringLiteral("Actions (2)"));

    // Under Completed only done is visible, so actionCount drops from 2 to 1 while both ids stay
    // ticked.
    view.showFilter(ListFilter::Completed);
    EXPECT_EQ(view.actionCount(), 1);
    EXPECT_EQ(view.itemCountText(), QStringLiteral("1 item"));
    EXPECT_EQ(view.listTitle(), QStringLiteral("Completed"));

    QSignalSpy issued(&view, &MainViewState::commandIssued);
    view.removeSelected();
    ASSERT_EQ(issued.size(), 1);
    // Argument 1 of commandIssued carries the ids acted on: here only done, not the hidden paused
    // one.
    EXPECT_EQ(issued.at(0).at(1).toStringList(), QStringList{uuidText(done.id)});
    ASSERT_EQ(manager->items().size(), 1);
    EXPECT_EQ(manager->items().at(0).id, paused.id);
    EXPECT_EQ(view.selectedIDs(), QStringList{uuidText(paused.id)}) << "the hidden one stays ticked";
    EXPECT_FALSE(view.hasVisibleItems()) << "the empty state shows although a transfer exists";
}

// toggleSelectAll ticks only the visible rows; back under All, one of the two rows is ticked, so
// the toggle offers Select All again.
TEST_F(MainViewStateTest, SelectAllUnderAFilterThenAll)
{
    const DownloadItem done = add(TransferStatus::Completed, QStringLiteral("one"));
    add(TransferStatus::Failed, QStringLiteral("two"));
    view.showFilter(ListFilter::Completed);
    view.toggleSelectAll();
    EXPECT_EQ(view.selectToggleTitle(), QStringLiteral("Deselect All"));
    view.showFilter(ListFilter::All);
    EXPECT_EQ(view.selectedIDs(), QStringList{uuidText(done.id)});
    EXPECT_EQ(view.selectToggleTitle(), QStringLiteral("Select All"));
    EXPECT_EQ(view.listTitle(), QStringLiteral("Transfers"));
}

// A row command acts on its row by id and leaves the ticks alone. The removed id stays in
// selectedIDs, yet actionCount is 0 because no visible row matches it.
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

// The segmentation text embeds the manager's minimum segment size; a language change through
// AppSettings emits viewChanged and re-renders the texts.
TEST_F(MainViewStateTest, SectionsAndTexts)
{
    manager->setMinimumSegmentSizeMB(7);
    EXPECT_EQ(view.segmentationText(),
              QStringLiteral("Files at least 7 MB are split when the server supports byte ranges; each connection "
                             "shows its own progress."));
    view.showFilter(ListFilter::Completed);
    // The converter is a section apart from the filters: the page title changes and no filter
    // shows as selected, yet selectedFilter still holds Completed.
    view.showConverter();
    EXPECT_EQ(view.pageTitle(), QStringLiteral("Link Converter"));
    EXPECT_FALSE(view.filterSelected(ListFilter::Completed));
    EXPECT_EQ(view.selectedFilter(), ListFilter::Completed) << "the converter keeps the filter";
    view.showFilter(ListFilter::All);
    EXPECT_TRUE(view.filterSelected(ListFilter::All));

    QSignalSpy changed(&view, &MainViewState::viewChanged);
    AppSettings::instance()->setLanguageRaw(QStringLiteral("zh-Hans"));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(view.pageTitle(), QStringLiteral("文件下载"));
    EXPECT_EQ(view.segmentationText(),
              QStringLiteral("大于 7 MB 且服务器支持 Range 时会并行下载，并显示每路进度；其他情况使用单连接。"));
    // Set back through the settings singleton so later tests start in English.
    AppSettings::instance()->setLanguageRaw(QStringLiteral("en"));
}

// Empty while the total limit is 0; otherwise binary units: 500 * 1024 = 512000 B/s reads 500
// KiB/s, and 3 * 1024 * 1024 / 2 = 1572864 B/s reads 1.5 MiB/s.
TEST_F(MainViewStateTest, TopBarShowsTheTotalLimitInTheUnitsItWasTypedIn)
{
    EXPECT_EQ(view.speedLimitText(), QString());
    manager->setTotalSpeedLimit(500 * 1024); // "500K"
    EXPECT_EQ(view.speedLimitText(), QStringLiteral("Limit: 500 KiB/s"));
    manager->setTotalSpeedLimit(3 * 1024 * 1024 / 2);
    EXPECT_EQ(view.speedLimitText(), QStringLiteral("Limit: 1.5 MiB/s"));
    {
        // The text follows the scoped language at once and returns to English when the scope ends.
        test::LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(view.speedLimitText(), QStringLiteral("限速：1.5 MiB/s"));
    }
    manager->setTotalSpeedLimit(0);
    EXPECT_EQ(view.speedLimitText(), QString());
}

// An info message becomes a passing notice, not the alert. The AlertState shared through the
// manager clears its lastInfo by itself within two seconds, while the view's notice text stays
// until dismissNotice.
TEST_F(MainViewStateTest, HandOffIsAPassingNoticeNotADialog)
{
    ManagerAccess::report(*manager, UserMessage::info(QStringLiteral("Sent to Transmission.")));
    EXPECT_FALSE(view.alertPresented());
    EXPECT_EQ(view.noticeText(), QStringLiteral("Sent to P2P Client · Sent to Transmission."));
    // Once every window heard of it, the alert's text is cleared, so the next hand-off is told too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::AlertState::of(manager.get())->lastInfo().isEmpty(); }, 2000));
    view.dismissNotice();
    EXPECT_TRUE(view.noticeText().isEmpty());
}

// An error raises the dialog instead of a notice; dismissing it empties both lastError and
// lastInfo in AlertState.
TEST_F(MainViewStateTest, AlertClearsBothMessages)
{
    ManagerAccess::report(*manager, UserMessage::error(QStringLiteral("Not a link.")));
    EXPECT_TRUE(view.alertPresented());
    EXPECT_TRUE(view.noticeText().isEmpty()) << "an error takes the dialog; no notice beside it";
    EXPECT_EQ(view.alertTitle(), QStringLiteral("Could Not Add Download"));
    EXPECT_EQ(view.alertMessage(), QStringLiteral("Not a link."));
    view.dismissAlert();
    EXPECT_TRUE(AlertState::of(manager.get())->lastError().isEmpty());
    EXPECT_TRUE(AlertState::of(manager.get())->lastInfo().isEmpty());
    EXPECT_FALSE(view.alertPresented());
}

// A refused link raises an error and leaves the field exactly as typed. An accepted one clears the
// field and stores the URL with its surrounding spaces and newline trimmed.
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

// cancel on an unfinished row only sets a pending question; each case answers it one way and
// checks how many items remain.
TEST_F(MainViewStateTest, RowCancelOfAnUnfinishedTransferWaitsForTheAnswer)
{
    const DownloadItem paused = add(TransferStatus::Paused, QStringLiteral("big.iso"));
    ConfirmationState &question = *view.confirmation();

    // Each case names the ConfirmationState member that answers and the item count expected
    // afterwards.
    const struct Case
    {
        const char *answer;
        void (ConfirmationState::*respond)();
        qsizetype left;
    } kCases[] = {
        {"Keep (or Escape) keeps the transfer and its data", &ConfirmationState::dismiss, 1},
        {"Delete Data runs the command", &ConfirmationState::confirm, 0},
    };
    // Order matters: Keep runs first, because Delete Data removes the only item.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.answer);
        view.rowCommand(uuidText(paused.id), QStringLiteral("cancel"));
        ASSERT_TRUE(question.pending()) << "nothing is deleted on the first click";
        EXPECT_EQ(manager->items().size(), 1);
        EXPECT_EQ(question.title(), QStringLiteral("Delete the Unfinished Download?"));
        (question.*c.respond)();
        EXPECT_FALSE(question.pending());
        EXPECT_EQ(manager->items().size(), c.left);
    }
    question.confirm(); // nothing pending: nothing runs twice
}

// A completed row is removed at once with no pending question.
TEST_F(MainViewStateTest, FinishedRowsGoWithoutAQuestion)
{
    const DownloadItem done = add(TransferStatus::Completed, QStringLiteral("done.txt"));
    view.rowCommand(uuidText(done.id), QStringLiteral("remove"));
    EXPECT_FALSE(view.confirmation()->pending());
    EXPECT_TRUE(manager->items().isEmpty());
}

// deletePressed takes the ticked rows if there are any, else the row passed in; it asks first only
// when unfinished data would be deleted.
TEST_F(MainViewStateTest, DeleteKeyTakesTheTickedRowsElseTheCurrentOne)
{
    const DownloadItem first = add(TransferStatus::Completed, QStringLiteral("one"));
    const DownloadItem second = add(TransferStatus::Failed, QStringLiteral("two"));
    const DownloadItem third = add(TransferStatus::Completed, QStringLiteral("three"));

    view.deletePressed(uuidText(first.id)); // nothing ticked: the current, finished row
    EXPECT_FALSE(view.confirmation()->pending());
    EXPECT_EQ(manager->items().size(), 2);

    view.toggleSelection(uuidText(second.id));
    view.toggleSelection(uuidText(third.id));
    // With two and three ticked, the ticks win over the passed id. Because two is Failed, a
    // question is raised that names it and adds the finished-files sentence, since three is
    // completed.
    view.deletePressed(uuidText(third.id));
    ASSERT_TRUE(view.confirmation()->pending()) << "a failed transfer's data would go";
    EXPECT_EQ(view.confirmation()->message(),
              QStringLiteral("“two” is not finished. Its downloaded data will be deleted and its link removed from "
                             "the list. Finished files stay on disk."));
    view.confirmation()->confirm();
    EXPECT_TRUE(manager->items().isEmpty());
    EXPECT_TRUE(view.selectedIDs().isEmpty()) << "the removed rows leave the selection";
}

// Two cancels in a row: the second question replaces the first, so confirm removes b and a
// remains.
TEST_F(MainViewStateTest, ANewQuestionReplacesTheOldOneWhichNeverRuns)
{
    const DownloadItem a = add(TransferStatus::Paused, QStringLiteral("a"));
    const DownloadItem b = add(TransferStatus::Paused, QStringLiteral("b"));
    view.rowCommand(uuidText(a.id), QStringLiteral("cancel"));
    view.rowCommand(uuidText(b.id), QStringLiteral("cancel"));
    view.confirmation()->confirm();
    ASSERT_EQ(manager->items().size(), 1);
    EXPECT_EQ(manager->items().at(0).id, a.id);
}

// pause and resume touch only the ticked visible rows they apply to: the completed item keeps its
// status and is left out of the emitted ids.
TEST_F(MainViewStateTest, SelectionCommandsPauseAndResumeTheVisibleTicked)
{
    const DownloadItem queued = add(TransferStatus::Queued, QStringLiteral("q"));
    const DownloadItem done = add(TransferStatus::Completed, QStringLiteral("d"));
    view.selectAllVisible();
    EXPECT_EQ(view.actionCount(), 2);
    view.pauseSelected();
    EXPECT_EQ(manager->item(queued.id)->status, TransferStatus::Paused);
    EXPECT_EQ(manager->item(done.id)->status, TransferStatus::Completed);
    QSignalSpy issued(&view, &MainViewState::commandIssued);
    view.resumeSelected();
    ASSERT_EQ(issued.size(), 1);
    // Argument 0 of commandIssued carries the command name.
    EXPECT_EQ(issued.at(0).at(0).toString(), QStringLiteral("resume"));
    EXPECT_EQ(issued.at(0).at(1).toStringList(), QStringList{uuidText(queued.id)}) << "the finished one is left alone";
    EXPECT_EQ(manager->item(done.id)->status, TransferStatus::Completed);
}

// Runs open and reveal against the fake workspace. existingFiles says what is on disk and
// openSucceeds whether the platform call works. Each case checks the notice left behind, which is
// empty when all went well.
TEST_F(MainViewStateTest, OpenAndShowInFolderSayWhatHappened)
{
    const DownloadItem done = add(TransferStatus::Completed, QStringLiteral("movie.mkv"));
    const QString path = downloads() + QStringLiteral("/movie.mkv");
    const struct Case
    {
        const char *question;
        QString command;
        bool fileThere;
        bool folderThere;
        bool opens;
        QString notice;
    } kCases[] = {
        {"open: the file goes to its application", QStringLiteral("open"), true, true, true, QString()},
        {"open: nothing can open it", QStringLiteral("open"), true, true, false,
         QStringLiteral("No application could open “movie.mkv”.")},
        {"open: the file was moved away", QStringLiteral("open"), false, true, true,
         QStringLiteral("“movie.mkv” is no longer in its folder.")},
        {"show: the file manager shows it", QStringLiteral("reveal"), true, true, true, QString()},
        {"show: gone, the folder opens and the notice says so", QStringLiteral("reveal"), false, true, true,
         QStringLiteral("The file is no longer in its folder; the folder was opened instead.")},
        {"show: nothing can show the folder", QStringLiteral("reveal"), false, true, false,
         QStringLiteral("Nothing could show the folder %1.").arg(downloads())},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        // The notice and the fake's records are reset so one case's outcome cannot leak into the
        // next.
        view.dismissNotice();
        workspace->existingFiles.clear();
        workspace->opened.clear();
        workspace->revealed.clear();
        if (c.fileThere)
            workspace->existingFiles.insert(path);
        if (c.folderThere)
            workspace->existingFiles.insert(downloads());
        workspace->openSucceeds = c.opens;
        view.rowCommand(uuidText(done.id), c.command);
        EXPECT_EQ(view.noticeText(), c.notice);
    }
    // A transfer that is not finished has no file to open.
    const DownloadItem paused = add(TransferStatus::Paused, QStringLiteral("half.iso"));
    workspace->opened.clear();
    // A paused row has no finished file, so openFile never reaches the workspace.
    view.openFile(uuidText(paused.id));
    EXPECT_TRUE(workspace->opened.isEmpty());
}

// Fifty additions emit no viewChanged synchronously; one signal follows from the event loop, after
// which the counts reflect all fifty.
TEST_F(MainViewStateTest, ManagerChangesReachTheTextsOncePerFrame)
{
    QSignalSpy changed(&view, &MainViewState::viewChanged);
    for (int i = 0; i < 50; ++i)
        add(TransferStatus::Queued, QStringLiteral("file-%1").arg(i));
    EXPECT_TRUE(changed.isEmpty()) << "nothing re-read per change";
    // wait runs the event loop for up to 1000 ms, which lets the batched update fire.
    EXPECT_TRUE(changed.wait(1000));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(view.filterCount(ListFilter::All), 50);
    EXPECT_EQ(view.itemCountText(), QStringLiteral("50 items"));
}

} // namespace
} // namespace pelumbra::ui
