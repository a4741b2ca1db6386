#include "platform/httpclient.h"
#include "platform/receivelimit.h"
#include "support/printers.h"
#include "support/scriptedserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace pelumbra::platform;
using namespace pelumbra::test;

namespace {

using Clock = std::chrono::steady_clock;

// Counts the body's bytes as they arrive, for the test thread to read while the request runs.
class CountingHandler : public HttpHandler
{
public:
    bool onResponse(const HttpResponse &) override { return true; }
    bool onData(const char *, qint64 size) override
    {
        received += size;
        return true;
    }
    void onComplete(const std::optional<HttpError> &error) override { m_done.set_value(error); }

private:
    std::promise<std::optional<HttpError>> m_done; // before the future taken from it

public:
    std::atomic<qint64> received{0};
    std::future<std::optional<HttpError>> completion = m_done.get_future();
};

// A connection that reads a chunk whenever its limit lets it, on a simulated clock.
struct Reader
{
    std::shared_ptr<ReceiveLimit> limit;
    qint64 chunk = 16 * 1024;
    bool stalled = false; // its server sends nothing
    qint64 received = 0;
};

// Runs the readers for `seconds` in steps of a millisecond. Like the network loop, it lets the
// readers that were held go on in the order they were held: one that just read waits behind the
// others.
void readFor(std::vector<Reader> &readers, double seconds, Clock::time_point &now)
{
    std::vector<Reader *> turns;
    for (Reader &reader : readers)
        turns.push_back(&reader);
    const auto end = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (; now < end; now += std::chrono::milliseconds(1)) {
        std::vector<Reader *> waiting;
        std::vector<Reader *> served;
        for (Reader *reader : turns) {
            if (!reader->stalled && reader->limit->waitBefore(now) == Clock::duration::zero()) {
                reader->limit->spend(reader->chunk, now);
                reader->received += reader->chunk;
                served.push_back(reader);
            } else {
                waiting.push_back(reader);
            }
        }
        waiting.insert(waiting.end(), served.begin(), served.end());
        turns = std::move(waiting);
    }
}

// Each limit holds over time to within a chunk and the quarter second it may save up; what a
// stalled or slower transfer leaves of the total goes to the others.
TEST(ReceiveLimit, TheTotalGoesToTheTransfersThatCanUseIt)
{
    constexpr qint64 kTotal = 1024 * 1024;
    struct Case
    {
        const char *name;
        std::vector<qint64> ownLimits; // per transfer, 0: none
        std::vector<bool> stalled;
        std::vector<double> expectedShare; // of the total
    };
    const Case cases[] = {
        {"alone", {0}, {false}, {1.0}},
        {"beside a stalled one", {0, 0}, {false, true}, {1.0, 0.0}},
        {"two fast ones", {0, 0}, {false, false}, {0.5, 0.5}},
        {"beside two held to 60 KiB/s by their own limit", {0, 60 * 1024, 60 * 1024}, {false, false, false}, {1.0 - 120.0 / 1024, 60.0 / 1024, 60.0 / 1024}},
        {"own limit below the total", {256 * 1024}, {false}, {0.25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::time_point now{};
        auto total = std::make_shared<ReceiveLimit>(kTotal);
        std::vector<Reader> readers;
        for (size_t i = 0; i < c.ownLimits.size(); ++i)
            readers.push_back({std::make_shared<ReceiveLimit>(c.ownLimits[i], total), 16 * 1024, c.stalled[i]});
        constexpr double kSeconds = 20;
        readFor(readers, kSeconds, now);
        for (size_t i = 0; i < readers.size(); ++i) {
            const double expected = c.expectedShare[i] * kTotal * kSeconds;
            EXPECT_NEAR(double(readers[i].received), expected, 0.02 * kTotal * kSeconds) << "transfer " << i;
        }
    }
}

// No second without bytes at 100 KiB/s, and no burst after a quiet spell: the most a limit
// lets through at once is the quarter second it saved up and a chunk.
TEST(ReceiveLimit, IsSmoothAndSavesUpNoMoreThanAQuarterSecond)
{
    constexpr qint64 kRate = 100 * 1024;
    Clock::time_point now{};
    std::vector<Reader> readers{{std::make_shared<ReceiveLimit>(kRate), 10 * 1024}};
    qint64 before = 0;
    for (int second = 0; second < 20; ++second) {
        readFor(readers, 1.0, now);
        EXPECT_NEAR(double(readers[0].received - before), double(kRate), 12.0 * 1024) << "second " << second;
        before = readers[0].received;
    }

    readers[0].stalled = true;
    readFor(readers, 10.0, now);
    readers[0].stalled = false;
    before = readers[0].received;
    readFor(readers, 0.001, now);
    const qint64 burst = readers[0].received - before;
    EXPECT_LE(burst, kRate / 4 + 2 * readers[0].chunk);

    // Lifted and set again, the limit starts from nothing saved.
    readers[0].limit->set(0);
    readFor(readers, 0.01, now);
    readers[0].limit->set(kRate);
    before = readers[0].received;
    readFor(readers, 0.5, now);
    EXPECT_LE(readers[0].received - before, kRate / 2 + readers[0].chunk);
}

// No bound on how fast anything goes (the rate itself is measured in bench/): held, the body
// never gets ahead of what the limit allows, however slow the machine; lifted, a body that the
// limit would hold for minutes ends well within the wait.
TEST(ReceiveLimit, SlowsARequestAndCanBeLiftedWhileItRuns)
{
    constexpr qint64 kLimit = 128 * 1024;
    ScriptedServer server;
    const QByteArray content(16 * 1024 * 1024, 'x'); // 128 s at the limit
    server.serve("/file.bin", {content, true, "\"e1\""});
    HttpRequest request;
    request.url = server.url("/file.bin");
    auto limit = std::make_shared<ReceiveLimit>(kLimit);
    request.receiveLimit = limit;

    auto handler = std::make_shared<CountingHandler>();
    HttpClient client;
    const Clock::time_point start = Clock::now();
    const RequestHandle handle = client.start(std::move(request), handler);

    // Held, the body never gets ahead of the limit by more than the quarter second it may save
    // up and a chunk; a second's worth of slack covers both. A slow machine only adds time.
    const auto waitDeadline = Clock::now() + std::chrono::seconds(60);
    while (handler->received < 2 * kLimit && Clock::now() < waitDeadline
           && handler->completion.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    }
    const qint64 received = handler->received;
    const qint64 elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    ASSERT_GE(received, 2 * kLimit) << "the body stopped coming";
    EXPECT_LE(received, kLimit * elapsedMs / 1000 + kLimit)
        << "the limit did not hold the request back: " << received << " bytes in " << elapsedMs << " ms";
    ASSERT_NE(handler->completion.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "ended while held";

    limit->set(0);
    if (handler->completion.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        handle.cancel();
        handler->completion.wait();
        FAIL() << "lifting the limit did not reach the running request: " << handler->received << " bytes";
    }
    const std::optional<HttpError> error = handler->completion.get();
    EXPECT_FALSE(error) << error->detail.toStdString();
    EXPECT_EQ(handler->received, content.size());
}

} // namespace
