/*
 * Checks how the manager finds and measures the temporary files that hold each span of a transfer,
 * and how it turns their sizes into a fill fraction for one span. Each test makes a manager from
 * the shared test bed and a downloading record. It writes part files of a chosen size with
 * writePart, then compares the manager's paths, sizes and fractions with the expected values.
 */
#include "support/manageraccess.h"
#include "support/managertestbed.h"
#include "support/printers.h"

namespace pelumbra::test {
namespace {

using PartFiles = ManagerTestBed;

TEST_F(PartFiles, PartFileIsNamedByTheSpanIndexInTheUpperCaseUuidFolder)
{
    const auto manager = makeManager();
    DownloadItem item = record(TransferStatus::Downloading);
    // The id is given in lower-case hex so that the expected paths show the upper-case form the
    // manager builds.
    item.id = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
    EXPECT_EQ(manager->partURL(item, 12),
              partialsFolder() + QStringLiteral("/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D/part-12.tmp"));
    EXPECT_EQ(manager->partFolder(item.id),
              partialsFolder() + QStringLiteral("/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));

    // No part file exists yet, and partSize reports 0 for it.
    EXPECT_EQ(manager->partSize(item, 12), 0);
    writePart(item.id, 12, 321);
    EXPECT_EQ(manager->partSize(item, 12), 321);
}

TEST_F(PartFiles, SegmentFraction)
{
    const auto manager = makeManager();
    struct Case
    {
        const char *name;
        ByteSpan span;
        std::optional<qint64> totalBytes;
        qint64 onDisk; // -1: no part file
        double fraction;
    };
    // The span length is end minus start plus one, so 0..99 holds 100 bytes and 50 on disk gives
    // 0.5. An open-ended span falls back to totalBytes, so 250 of 1000 gives 0.25, and without a
    // size it gives 0. More bytes than the span is capped at 1, and an end before the start gives
    // 0.
    const Case cases[] = {
        {"half on disk", ByteSpan{0, 0, 99}, 100, 50, 0.5},
        {"no part file", ByteSpan{0, 0, 99}, 100, -1, 0},
        {"more than the span", ByteSpan{0, 0, 99}, 100, 250, 1},
        {"open-ended with a size", ByteSpan{0, 0, std::nullopt}, 1000, 250, 0.25},
        {"open-ended without a size", ByteSpan{0, 0, std::nullopt}, std::nullopt, 250, 0},
        {"end before start", ByteSpan{0, 100, 50}, 200, 10, 0},
        {"one-byte span", ByteSpan{0, 7, 7}, 8, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DownloadItem item = record(TransferStatus::Downloading);
        item.totalBytes = c.totalBytes;
        item.spans = {c.span};
        // A negative onDisk leaves the span without any part file.
        if (c.onDisk >= 0)
            writePart(item.id, c.span.index, c.onDisk);
        EXPECT_DOUBLE_EQ(manager->segmentFraction(item, c.span), c.fraction);
    }
}

} // namespace
} // namespace pelumbra::test
