/*
 * Checks planSpans, which splits a file into numbered byte spans for its connections, and
 * dataIsStale, which compares a stored download record with what the server now reports. The cases
 * trace the planning rules: a file under the threshold in decimal megabytes stays whole, otherwise
 * the span count is the smaller of the connection count and the number of whole 256,000-byte
 * pieces, and each span is rounded up so only the last is shorter. Without ranges a known size
 * gives one closed span, an unknown size one open-ended span, and zero bytes no span.
 */
#include "manager/spanplanner.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

struct PlanCase
{
    const char *question;
    std::optional<qint64> size;
    bool ranges;
    int connections;
    // Threshold in decimal megabytes: with 5, a file of 4,999,999 bytes is under 5,000,000 and
    // stays one span.
    int thresholdMB;
    QList<ByteSpan> expected;
};

TEST(SpanPlanner, PlansByTheRules)
{
    // Worked example: 1,000,001 bytes hold three whole 256,000-byte pieces, so three spans of
    // ceil(1,000,001 / 3) = 333,334 bytes, the last taking the remaining 333,333.
    const PlanCase kCases[] = {
        {"10,000,000 bytes over 8 connections: 8 equal spans", 10'000'000, true, 8, 1, {{0, 0, 1'249'999}, {1, 1'250'000, 2'499'999}, {2, 2'500'000, 3'749'999}, {3, 3'750'000, 4'999'999}, {4, 5'000'000, 6'249'999}, {5, 6'250'000, 7'499'999}, {6, 7'500'000, 8'749'999}, {7, 8'750'000, 9'999'999}}},
        {"1,200,000 bytes: at most one span per 256,000 bytes", 1'200'000, true, 8, 1, {{0, 0, 299'999}, {1, 300'000, 599'999}, {2, 600'000, 899'999}, {3, 900'000, 1'199'999}}},
        {"1,000,001 bytes: the last span is shorter", 1'000'001, true, 8, 1, {{0, 0, 333'333}, {1, 333'334, 666'667}, {2, 666'668, 1'000'000}}},
        {"999,999 bytes under a 1 MB threshold: one span", 999'999, true, 8, 1, {{0, 0, 999'998}}},
        {"1,000,000 bytes at the threshold: split", 1'000'000, true, 8, 1, {{0, 0, 333'333}, {1, 333'334, 666'667}, {2, 666'668, 999'999}}},
        {"threshold in decimal megabytes", 4'999'999, true, 8, 5, {{0, 0, 4'999'998}}},
        {"fewer connections than 256,000-byte pieces", 10'000'000, true, 2, 1, {{0, 0, 4'999'999}, {1, 5'000'000, 9'999'999}}},
        {"no ranges, known size: one closed span", 5'000'000, false, 8, 1, {{0, 0, 4'999'999}}},
        {"no size: one open-ended span", std::nullopt, true, 8, 1, {{0, 0, std::nullopt}}},
        {"one byte", 1, false, 8, 1, {{0, 0, 0}}},
        {"an empty file: nothing to fetch", 0, false, 8, 1, {}},
    };
    for (const PlanCase &c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(planSpans(c.size, c.ranges, c.connections, c.thresholdMB), c.expected);
    }
}

TEST(SpanPlanner, StaleOnlyWhenBothSidesKnowAndDiffer)
{
    DownloadItem stored;
    stored.totalBytes = 1000;
    stored.rangeSupported = true;
    stored.etag = QStringLiteral("\"a\"");
    stored.lastModified = QStringLiteral("Mon, 01 Jan 2024 00:00:00 GMT");
    // The server side starts equal to the record, so each case below changes one fact and the
    // expected result follows from that change alone.
    const ServerFacts same{1000, true, stored.etag, stored.lastModified};

    struct Case
    {
        const char *question;
        std::function<void(DownloadItem &, ServerFacts &)> change;
        bool stale;
    };
    const Case kCases[] = {
        {"nothing changed", [](DownloadItem &, ServerFacts &) {}, false},
        {"size changed", [](DownloadItem &, ServerFacts &s) { s.totalBytes = 1001; }, true},
        {"ETag changed", [](DownloadItem &, ServerFacts &s) { s.etag = QStringLiteral("\"b\""); }, true},
        {"Last-Modified changed", [](DownloadItem &, ServerFacts &s) { s.lastModified = QStringLiteral("x"); }, true},
        {"ranges lost", [](DownloadItem &, ServerFacts &s) { s.supportsRanges = false; }, true},
        {"server sends no size now", [](DownloadItem &, ServerFacts &s) { s.totalBytes.reset(); }, false},
        {"server sends no validators now", [](DownloadItem &, ServerFacts &s) { s.etag.reset(); s.lastModified.reset(); }, false},
        {"record had no validators", [](DownloadItem &r, ServerFacts &) { r.etag.reset(); r.lastModified.reset(); }, false},
        {"record never probed", [](DownloadItem &r, ServerFacts &s) { r.rangeSupported.reset(); s.supportsRanges = false; }, false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        // Fresh copies per case, since each lambda edits the record or the facts in place.
        DownloadItem record = stored;
        ServerFacts server = same;
        c.change(record, server);
        // A fact missing on either side, such as no size or no validators, does not mark the
        // record stale in these cases; only two known values that differ do.
        EXPECT_EQ(dataIsStale(record, server), c.stale);
    }
}

} // namespace
} // namespace pelumbra
