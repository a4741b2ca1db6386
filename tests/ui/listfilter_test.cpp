/*
 * Checks the sidebar filters and the selection helpers built on them. These cover which records
 * each filter lists and counts, and titles and item counts in English and Chinese. They also cover
 * how the select-all toggle treats only visible records, which selected ids actions apply to, and
 * how the alert picks its title and message from the last error and info. Every helper is a free
 * function fed plain lists of records and ids.
 */
#include "support/printers.h"
#include "ui/downloads/listfilter.h"
#include "ui/downloads/selection.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

TEST(ListFilter, CountsAndListsWithPausedFailedAndDownloading)
{
    const QList<DownloadItem> items = {test::record(TransferStatus::Paused), test::record(TransferStatus::Failed),
                                       test::record(TransferStatus::Downloading)};
    const struct Case
    {
        ListFilter filter;
        int count;
        qsizetype listed;
    } cases[] = {
        {ListFilter::All, 3, 3},
        {ListFilter::InProgress, 1, 3}, // the count is running transfers; the list is everything unfinished
        {ListFilter::Completed, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.filter));
        EXPECT_EQ(sidebarCount(c.filter, items), c.count);
        EXPECT_EQ(visibleIDs(items, c.filter).size(), c.listed);
    }
    // allFilters yields every filter, so each one is checked to count zero on an empty list.
    for (ListFilter filter : allFilters())
        EXPECT_EQ(sidebarCount(filter, {}), 0);
}

TEST(ListFilter, KeepsTheStoredOrder)
{
    const QList<DownloadItem> items = {test::record(TransferStatus::Completed), test::record(TransferStatus::Queued),
                                       test::record(TransferStatus::Completed)};
    // Filtering only removes ids and never reorders them, so index 0 still comes before index 2.
    EXPECT_EQ(visibleIDs(items, ListFilter::Completed), (QList<QUuid>{items[0].id, items[2].id}));
    EXPECT_EQ(visibleIDs(items, ListFilter::All), (QList<QUuid>{items[0].id, items[1].id, items[2].id}));
}

TEST(ListFilter, TitlesInBothLanguages)
{
    const struct Case
    {
        ListFilter filter;
        const char *english;
        const char *chinese;
        // In English only All has a list title that differs from its sidebar title: "Transfers"
        // against "All".
        const char *listEnglish;
    } cases[] = {
        {ListFilter::All, "All", "全部", "Transfers"},
        {ListFilter::InProgress, "In Progress", "进行中", "In Progress"},
        {ListFilter::Completed, "Completed", "已完成", "Completed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english);
        {
            test::LanguageScope english(QStringLiteral("en"));
            EXPECT_EQ(localizedFilterTitle(c.filter), QString::fromUtf8(c.english));
            EXPECT_EQ(listTitle(c.filter), QString::fromUtf8(c.listEnglish));
        }
        test::LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(localizedFilterTitle(c.filter), QString::fromUtf8(c.chinese));
    }
    test::LanguageScope chinese(QStringLiteral("zh-Hans"));
    EXPECT_EQ(listTitle(ListFilter::All), QStringLiteral("传输列表"));
    // Chinese has one form for every count, so 1 takes the same words as any other number.
    EXPECT_EQ(itemCountText(1), QStringLiteral("1 个项目"));
}

TEST(ListFilter, ItemCountsWithPluralForms)
{
    const struct Case
    {
        int count;
        const char *english;
        const char *chinese;
    } cases[] = {
        {0, "0 items", "0 个项目"},
        {1, "1 item", "1 个项目"},
        {2, "2 items", "2 个项目"},
        {21, "21 items", "21 个项目"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        {
            test::LanguageScope english(QStringLiteral("en"));
            EXPECT_EQ(itemCountText(c.count), QString::fromUtf8(c.english));
        }
        test::LanguageScope chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(itemCountText(c.count), QString::fromUtf8(c.chinese));
    }
}

TEST(Selection, SelectAllWithAFilterThenSwitchingToAll)
{
    test::LanguageScope english(QStringLiteral("en"));
    const QList<DownloadItem> items = {test::record(TransferStatus::Completed), test::record(TransferStatus::Downloading),
                                       test::record(TransferStatus::Completed)};
    QSet<QUuid> selected;
    const QList<QUuid> completed = visibleIDs(items, ListFilter::Completed);
    EXPECT_EQ(selectToggleTitle(selected, completed), QStringLiteral("Select All"));
    selected = toggledSelectAll(selected, completed);
    EXPECT_EQ(selected, (QSet<QUuid>{items[0].id, items[2].id}));
    EXPECT_EQ(selectToggleTitle(selected, completed), QStringLiteral("Deselect All"));

    // With the filter switched to All, three ids are visible but only two are selected, so the
    // toggle offers Select All again. Toggling then adds every visible id, and toggling once more
    // removes them all.
    const QList<QUuid> all = visibleIDs(items, ListFilter::All);
    EXPECT_EQ(selectToggleTitle(selected, all), QStringLiteral("Select All"));
    selected = toggledSelectAll(selected, all);
    EXPECT_EQ(selected.size(), 3);
    selected = toggledSelectAll(selected, all);
    EXPECT_TRUE(selected.isEmpty());
}

TEST(Selection, DeselectKeepsHiddenSelections)
{
    const QList<DownloadItem> items = {test::record(TransferStatus::Completed), test::record(TransferStatus::Paused)};
    QSet<QUuid> selected{items[0].id, items[1].id};
    // The one visible completed id is already selected, so toggling deselects it, while the hidden
    // paused id stays selected.
    selected = toggledSelectAll(selected, visibleIDs(items, ListFilter::Completed));
    EXPECT_EQ(selected, QSet<QUuid>{items[1].id});
    // With nothing visible, the title matches the one for nothing selected, so the toggle still
    // reads Select All.
    EXPECT_EQ(selectToggleTitle({}, {}), selectToggleTitle({}, {QUuid::createUuid()})); // nothing visible: Select All
}

TEST(Selection, ActionsCountIgnoresHiddenAndStaleSelections)
{
    test::LanguageScope english(QStringLiteral("en"));
    const QList<DownloadItem> items = {test::record(TransferStatus::Completed), test::record(TransferStatus::Paused)};
    const QUuid removedLongAgo = QUuid::createUuid();
    const QSet<QUuid> selected{items[0].id, items[1].id, removedLongAgo};
    const QList<QUuid> visible = visibleIDs(items, ListFilter::Completed);
    // Only ids that are both selected and visible count: the paused record is hidden, and
    // removedLongAgo matches no record, which leaves one.
    EXPECT_EQ(actionTargets(selected, visible), QList<QUuid>{items[0].id});
    EXPECT_EQ(actionsTitle(int(actionTargets(selected, visible).size())), QStringLiteral("Actions (1)"));
    EXPECT_TRUE(actionTargets(selected, {}).isEmpty());

    test::LanguageScope chinese(QStringLiteral("zh-Hans"));
    // The Chinese title uses full-width parentheses around the count.
    EXPECT_EQ(actionsTitle(2), QStringLiteral("操作（2）"));
}

TEST(Alert, TitleAndMessage)
{
    const QString error = QStringLiteral("The link is not supported.");
    const QString info = QStringLiteral("Sent to Transmission.");
    const struct Case
    {
        const char *name;
        QString lastError, lastInfo;
        bool presented;
        const char *title;
        QString message;
    } cases[] = {
        {"info only", {}, info, true, "Sent to P2P Client", info},
        {"error only", error, {}, true, "Could Not Add Download", error},
        {"both: the error wins", error, info, true, "Could Not Add Download", error},
        {"neither", {}, {}, false, "Sent to P2P Client", {}},
    };
    test::LanguageScope english(QStringLiteral("en"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The alert is presented when either text is non-empty. When both are set, the error
        // supplies the title and the message, and with neither set the message is empty.
        EXPECT_EQ(alertPresented(c.lastError, c.lastInfo), c.presented);
        if (c.presented) {
            EXPECT_EQ(alertTitle(c.lastError, c.lastInfo), QString::fromLatin1(c.title));
        }
        EXPECT_EQ(alertMessage(c.lastError, c.lastInfo), c.message);
    }
    test::LanguageScope chinese(QStringLiteral("zh-Hans"));
    EXPECT_EQ(alertTitle(error, {}), QStringLiteral("无法添加下载"));
    EXPECT_EQ(alertTitle({}, info), QStringLiteral("已交给 P2P 客户端"));
}

} // namespace
} // namespace pelumbra::ui
