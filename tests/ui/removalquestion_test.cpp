/*
 * Checks removalQuestion, which takes the whole item list and the ids to remove and decides
 * whether to ask before deleting. It asks only when an unfinished item is among the ids; finished
 * items and unknown ids ask nothing. One unfinished item is named, several are counted, and the
 * finished-files sentence is added when a finished item is among the ids as well.
 */
#include "support/printers.h"
#include "ui/downloads/removalrequest.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

TEST(RemovalQuestion, AsksOnlyWhenUnfinishedDataGoes)
{
    test::LanguageScope english(QStringLiteral("en"));
    const DownloadItem done = test::record(TransferStatus::Completed, QStringLiteral("done.iso"));
    const DownloadItem paused = test::record(TransferStatus::Paused, QStringLiteral("paused.iso"));
    const DownloadItem running = test::record(TransferStatus::Downloading, QStringLiteral("running.iso"));
    const QList<DownloadItem> items{done, paused, running};
    const struct Case
    {
        const char *question;
        QList<QUuid> ids;
        bool asks;
        const char *title;
        const char *message;
    } kCases[] = {
        {"a finished file stays on disk: no question", {done.id}, false, "", ""},
        {"an unknown id asks nothing", {QUuid::createUuid()}, false, "", ""},
        {"one paused transfer", {paused.id}, true, "Delete the Unfinished Download?", "“paused.iso” is not finished. Its downloaded data will be deleted and its link removed from the list."},
        {"two unfinished and a finished one", {done.id, paused.id, running.id}, true, "Delete 2 Unfinished Downloads?", "2 downloads are not finished. Their downloaded data will be deleted and their links removed from the "
                                                                                                                        "list. Finished files stay on disk."},
    };
    // Each case is read in English; the id list decides the answer, since items stays the same.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        const RemovalQuestion question = removalQuestion(items, c.ids);
        EXPECT_EQ(question.needed, c.asks);
        EXPECT_EQ(question.title, QString::fromUtf8(c.title));
        EXPECT_EQ(question.message, QString::fromUtf8(c.message));
    }
    // In Chinese the title counts the two unfinished downloads, and the confirm and keep button
    // titles are translated too.
    test::LanguageScope chinese(QStringLiteral("zh-Hans"));
    const RemovalQuestion question = removalQuestion(items, {paused.id, running.id});
    EXPECT_EQ(question.title, QStringLiteral("删除 2 个未完成的下载？"));
    EXPECT_EQ(question.confirmTitle, QStringLiteral("删除数据"));
    EXPECT_EQ(question.keepTitle, QStringLiteral("保留"));
}

} // namespace
} // namespace pelumbra::ui
