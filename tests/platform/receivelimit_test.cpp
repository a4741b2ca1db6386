#include "platform/httpclient.h"
#include "platform/receivelimit.h"
#include "support/printers.h"
#include "support/scriptedserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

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

    // Held, two seconds' worth takes at least about a second: a round of reads may take up to a
    // second's worth before libcurl holds back, and libcurl starts its count afresh every few
    // seconds; three seconds' worth of slack covers both. A slow machine only adds time.
    const auto waitDeadline = Clock::now() + std::chrono::seconds(60);
    while (handler->received < 2 * kLimit && Clock::now() < waitDeadline
           && handler->completion.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    }
    const qint64 received = handler->received;
    const qint64 elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    ASSERT_GE(received, 2 * kLimit) << "the body stopped coming";
    EXPECT_LE(received, kLimit * elapsedMs / 1000 + 3 * kLimit)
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
