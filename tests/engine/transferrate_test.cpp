/*
 * Checks parseTransferRate against a table of rate texts, some read as bytes per second and some
 * refused with a message.
 */
#include "engine/transferrate.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace pelumbra;

namespace {

struct RateCase
{
    const char *text;
    qint64 bytesPerSecond; // -1: refused
};

// K, M and G are powers of 1024 in either case, surrounding spaces are trimmed and 1.5m is 1.5 ×
// 1048576 = 1572864. 0.0001K works out to about 0.1 bytes yet gives 1, so a tiny limit never turns
// into 0, which stays a valid value of its own.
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
        if (expected < 0) {
            ASSERT_TRUE(std::holds_alternative<QString>(parsed));
            // A refusal must carry a non-empty reason.
            EXPECT_FALSE(std::get<QString>(parsed).isEmpty());
        } else {
            ASSERT_TRUE(std::holds_alternative<qint64>(parsed)) << std::get<QString>(parsed).toStdString();
            EXPECT_EQ(std::get<qint64>(parsed), expected);
        }
    }
}

} // namespace
