/*
 * Checks two parts of rate limiting with table-driven cases. parseTransferRate turns text such as
 * "512K" into bytes per second, or into an error message. The planner divides a global limit and
 * per-transfer limits into limits for each connection. plan maps each transfer id to one limit per
 * live connection, where 0 means unlimited. transferShares gives each transfer's share before that
 * split, and each row's description names the failing case through SCOPED_TRACE.
 */
#include "engine/ratelimitplanner.h"
#include "engine/transferrate.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace pelumbra;
using namespace pelumbra::ratelimit;

namespace {

struct RateCase
{
    const char *text;
    qint64 bytesPerSecond; // -1: refused
};

// Suffixes are binary multiples (K = 1024) in either case, fractions are allowed and surrounding
// spaces are trimmed. A space before the suffix, a trailing B, exponents, signs and values past
// qint64 are refused. For example "1.5m" is 1.5 × 1,048,576 = 1,572,864, and 0.0001 × 1024 =
// 0.1024 is kept as 1 so that it does not become the unlimited 0.
const RateCase kRates[] = {
    {"1000", 1000},
    {"512K", 512 * 1024},
    {"512k", 512 * 1024},
    {"2M", 2 * 1024 * 1024},
    {"1.5m", 1572864},
    {"1G", 1024LL * 1024 * 1024},
    {" 64K ", 64 * 1024},
    {"0", 0},
    {"0.0001K", 1}, // rounds to nothing, yet stays a limit
    {"", -1},
    {"K", -1},
    {"-5K", -1},
    {"5KB", -1},
    {"5 K", -1},
    {"1e3", -1},
    {"abc", -1},
    {"99999999999999G", -1},
};

TEST(TransferRate, ReadsWhatWgetAndCurlRead)
{
    for (const RateCase &c : kRates) {
        SCOPED_TRACE(c.text);
        const qint64 expected = c.bytesPerSecond;
        const auto parsed = parseTransferRate(QString::fromLatin1(c.text));
        // A refusal comes back as the QString alternative of the variant and must carry a
        // non-empty message.
        if (expected < 0) {
            ASSERT_TRUE(std::holds_alternative<QString>(parsed));
            EXPECT_FALSE(std::get<QString>(parsed).isEmpty());
        } else {
            ASSERT_TRUE(std::holds_alternative<qint64>(parsed)) << std::get<QString>(parsed).toStdString();
            EXPECT_EQ(std::get<qint64>(parsed), expected);
        }
    }
}

// Fixed, distinct transfer ids let the expected plans name each transfer.
const QUuid kA = QUuid::fromString(u"{00000000-0000-0000-0000-00000000000a}");
const QUuid kB = QUuid::fromString(u"{00000000-0000-0000-0000-00000000000b}");
const QUuid kC = QUuid::fromString(u"{00000000-0000-0000-0000-00000000000c}");

struct PlanCase
{
    const char *question;
    qint64 global;
    QList<TransferDemand> transfers;
    Plan expected;
};

// A 900 limit over three transfers is 300 each, which B splits as 150+150 and C as 100+100+100.
// When A's own 100 is below its share of 1000, the unused 900 goes to B and C as 450 each. A limit
// of 10 over three connections is 4+3+3.
const PlanCase kPlans[] = {
    {"no limits: every connection unlimited", 0, {{kA, 0, 2}}, {{kA, {0, 0}}}},
    {"a transfer's limit is split across its connections", 0, {{kA, 1000, 4}}, {{kA, {250, 250, 250, 250}}}},
    {"an uneven split differs by one byte and adds up", 0, {{kA, 10, 3}}, {{kA, {4, 3, 3}}}},
    {"a limit below the connection count never gives an unlimited 0", 0, {{kA, 2, 4}}, {{kA, {1, 1, 1, 1}}}},
    {"the global limit is shared equally across transfers", 900, {{kA, 0, 1}, {kB, 0, 2}, {kC, 0, 3}}, {{kA, {300}}, {kB, {150, 150}}, {kC, {100, 100, 100}}}},
    {"a transfer limited below its share leaves the rest to the others", 1000, {{kA, 100, 1}, {kB, 0, 1}, {kC, 0, 1}}, {{kA, {100}}, {kB, {450}}, {kC, {450}}}},
    {"a transfer limited above its share gets only the share", 1000, {{kA, 5000, 1}, {kB, 0, 1}}, {{kA, {500}}, {kB, {500}}}},
    {"transfers without live connections take no share", 1000, {{kA, 0, 0}, {kB, 0, 2}}, {{kB, {500, 500}}}},
    {"a global limit with a lower own limit everywhere: own limits hold", 1000, {{kA, 100, 2}, {kB, 200, 1}}, {{kA, {50, 50}}, {kB, {200}}}},
};

TEST(RateLimitPlanner, SharesLimitsAcrossTransfersAndConnections)
{
    for (const PlanCase &c : kPlans) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(plan(c.global, c.transfers), c.expected);
    }
}

TEST(RateLimitPlanner, RebalancesAsConnectionsComeAndGo)
{
    QList<TransferDemand> live{{kA, 0, 2}, {kB, 0, 2}};
    const qint64 global = 4000;
    EXPECT_EQ(plan(global, live).value(kA), (QList<qint64>{1000, 1000}));
    live[1].connections = 0; // B's connections finished: A gets the whole limit
    EXPECT_EQ(plan(global, live).value(kA), (QList<qint64>{2000, 2000}));
    live[0].connections = 3; // A opened another connection
    // 4000 over three connections is 1333 with 1 left over, and the first connection gets it.
    EXPECT_EQ(plan(global, live).value(kA), (QList<qint64>{1334, 1333, 1333}));
}

TEST(RateLimitPlanner, TheSharesNeverExceedTheGlobalLimit)
{
    for (qint64 global : {1LL, 7LL, 1000LL, 1000003LL}) {
        for (int transfers = 1; transfers <= 5; ++transfers) {
            SCOPED_TRACE(QStringLiteral("global %1, %2 transfers").arg(global).arg(transfers).toStdString());
            QList<TransferDemand> demands;
            // Even-numbered transfers have their own limit of a third of the global one,
            // odd-numbered ones are unlimited, and transfer i has i + 1 connections.
            for (int i = 0; i < transfers; ++i)
                demands.append({QUuid::createUuid(), i % 2 ? 0 : global / 3, i + 1});
            const QHash<QUuid, qint64> shares = transferShares(global, demands);
            qint64 total = 0;
            for (const qint64 share : shares)
                total += share;
            // Only the 1 B/s floor of a transfer can take a limit smaller than the transfer count beyond it.
            EXPECT_LE(total, std::max<qint64>(global, transfers));
            // A transfer's connections add up to its share, unless the share is smaller than their
            // count and each keeps the 1 B/s floor.
            const Plan planned = plan(global, demands);
            for (const TransferDemand &demand : demands) {
                const QList<qint64> split = planned.value(demand.transfer);
                const qint64 sum = std::accumulate(split.begin(), split.end(), qint64(0));
                // For example a share of 1 over 3 connections gives 1+1+1 = 3, not 1.
                EXPECT_EQ(sum, std::max<qint64>(shares.value(demand.transfer), demand.connections));
            }
        }
    }
}

} // namespace
