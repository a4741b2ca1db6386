/*
 * Checks judge, which decides whether bytes already received may be kept once a download is probed
 * at a new address. Each case pairs what was known of the old file with the probe result. In the
 * table, data is kept only when the sizes match, ranges are accepted and every validator the old
 * file had matches. Data is also kept when nothing was received yet.
 */
#include "engine/relinkcheck.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace pelumbra;
using namespace pelumbra::relink;

namespace {

const QString kTag = QStringLiteral("\"v1\"");
const QString kOtherTag = QStringLiteral("\"v2\"");
const QString kDate = QStringLiteral("Wed, 21 Oct 2015 07:28:00 GMT");
const QString kOtherDate = QStringLiteral("Thu, 22 Oct 2015 07:28:00 GMT");

struct Case
{
    const char *question;
    // Positionally: size, ETag, Last-Modified and bytes received, as the case descriptions read
    // them.
    KnownFile old;
    // Positionally: size, whether ranges are accepted, ETag and Last-Modified.
    ProbeResult fresh;
    bool keepsData;
};

const Case kCases[] = {
    {"same size and ETag: kept", {1000, kTag, std::nullopt, 500}, {1000, true, kTag}, true},
    {"same size and date: kept", {1000, std::nullopt, kDate, 500}, {1000, true, std::nullopt, kDate}, true},
    {"same size, both validators agree: kept", {1000, kTag, kDate, 500}, {1000, true, kTag, kDate}, true},
    {"no validators anywhere, same size: kept as the resume check keeps it", {1000, {}, {}, 500}, {1000, true}, true},
    {"nothing received yet: nothing to lose", {1000, kTag, {}, 0}, {2000, false}, true},
    {"another size: restart", {1000, kTag, {}, 500}, {1001, true, kTag}, false},
    {"unknown new size: restart", {1000, kTag, {}, 500}, {std::nullopt, true, kTag}, false},
    {"unknown old size: restart", {std::nullopt, {}, {}, 500}, {1000, true}, false},
    {"no ranges at the new address: restart", {1000, kTag, {}, 500}, {1000, false, kTag}, false},
    {"another ETag: restart", {1000, kTag, {}, 500}, {1000, true, kOtherTag}, false},
    {"same ETag but another date: restart", {1000, kTag, kDate, 500}, {1000, true, kTag, kOtherDate}, false},
    {"old validators, none at the new address: restart", {1000, kTag, kDate, 500}, {1000, true}, false},
    {"old ETag, new date only: nothing comparable, restart", {1000, kTag, {}, 500}, {1000, true, {}, kDate}, false},
};

TEST(RelinkCheck, KeepsDataOnlyForTheSameFile)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        const Verdict verdict = judge(c.old, c.fresh);
        EXPECT_EQ(verdict.keepsData, c.keepsData);
        // A kept verdict has an empty reason, while a restart always has one, and that reason
        // mentions the restart.
        EXPECT_EQ(verdict.reason.isEmpty(), c.keepsData) << "a restart always says why";
        if (!c.keepsData) {
            EXPECT_TRUE(verdict.reason.contains(QStringLiteral("restart"))) << verdict.reason.toStdString();
        }
    }
}

} // namespace
