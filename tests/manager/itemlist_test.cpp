#include "support/manageraccess.h"
#include "support/managertestbed.h"
#include "support/printers.h"

#include <QSignalSpy>

namespace pelumbra::test {
namespace {

using ItemList = ManagerTestBed;

// Records the list signals in the order they arrive.
QStringList recordSignals(DownloadManager &manager, const std::function<void()> &change)
{
    QStringList seen;
    QObject context;
    QObject::connect(&manager, &DownloadManager::itemInserted, &context,
                     [&](int row) { seen << QStringLiteral("inserted %1").arg(row); });
    QObject::connect(&manager, &DownloadManager::itemUpdated, &context,
                     [&](int row) { seen << QStringLiteral("updated %1").arg(row); });
    QObject::connect(&manager, &DownloadManager::itemRemoved, &context,
                     [&](int row) { seen << QStringLiteral("removed %1").arg(row); });
    QObject::connect(
        &manager, &DownloadManager::itemsReset, &context, [&] { seen << QStringLiteral("reset"); });
    QObject::connect(
        &manager, &DownloadManager::itemsChanged, &context, [&] { seen << QStringLiteral("changed"); });
    change();
    return seen;
}

TEST_F(ItemList, EachChangeSignalsItsRowThenTheWholeList)
{
    const auto manager = makeManager();
    const DownloadItem a = record(TransferStatus::Queued, QStringLiteral("a"));
    DownloadItem b = record(TransferStatus::Queued, QStringLiteral("b"));

    EXPECT_EQ(recordSignals(*manager, [&] { ManagerAccess::insertItem(*manager, 0, a); }),
              (QStringList{"inserted 0", "changed"}));
    EXPECT_EQ(recordSignals(*manager, [&] { ManagerAccess::insertItem(*manager, 0, b); }),
              (QStringList{"inserted 0", "changed"}));
    b.status = TransferStatus::Paused;
    EXPECT_EQ(recordSignals(*manager, [&] { ManagerAccess::updateItem(*manager, 0, b); }),
              (QStringList{"updated 0", "changed"}));
    EXPECT_EQ(manager->item(b.id)->status, TransferStatus::Paused);
    EXPECT_EQ(recordSignals(*manager, [&] { ManagerAccess::removeItemAt(*manager, 1); }),
              (QStringList{"removed 1", "changed"}));
    EXPECT_FALSE(manager->item(a.id));
    EXPECT_EQ(recordSignals(*manager,
                            [&] {
                                ManagerAccess::resetItems(*manager, {a, b});
                            }),
              (QStringList{"reset", "changed"}));
    EXPECT_EQ(manager->items().size(), 2);
    // Rows that do not exist change nothing.
    EXPECT_TRUE(recordSignals(*manager, [&] {
                    ManagerAccess::updateItem(*manager, 5, a);
                    ManagerAccess::removeItemAt(*manager, -1);
                }).isEmpty());
}

TEST_F(ItemList, WholeListFiguresCountByStatus)
{
    const auto manager = makeManager();
    const struct
    {
        TransferStatus status;
        double speed;
    } records[] = {
        {TransferStatus::Queued, 0},
        {TransferStatus::Checking, 0},
        {TransferStatus::Downloading, 1500},
        {TransferStatus::Downloading, 500.5},
        {TransferStatus::Paused, 9999},
        {TransferStatus::Completed, 7},
        {TransferStatus::Completed, 0},
        {TransferStatus::Failed, 3},
    };
    for (const auto &r : records) {
        DownloadItem item = record(r.status);
        item.speedBytesPerSecond = r.speed; // a stale speed outside downloading is ignored
        ManagerAccess::insertItem(*manager, 0, item);
    }
    EXPECT_DOUBLE_EQ(manager->totalSpeed(), 2000.5);
    EXPECT_EQ(manager->completedCount(), 2);
    EXPECT_EQ(manager->inProgressCount(), 4);
}

} // namespace
} // namespace pelumbra::test
