#include "platform/receivelimit.h"
#include "support/fetch.h"
#include "support/scriptedserver.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace pelumbra::platform;
using namespace pelumbra::test;

namespace {

// Loose bounds only: the rate itself is measured in bench/.
TEST(ReceiveLimit, SlowsARequestAndCanBeLiftedWhileItRuns)
{
    ScriptedServer server;
    const QByteArray content(2 * 1024 * 1024, 'x');
    server.serve("/file.bin", {content, true, "\"e1\""});
    HttpRequest request;
    request.url = server.url("/file.bin");
    request.inactivityTimeoutSeconds = 10;
    auto limit = std::make_shared<ReceiveLimit>(512 * 1024);
    request.receiveLimit = limit;

    // Held at 512 KiB/s the body would take about four seconds; lifted after one, it ends soon after.
    std::thread lift([limit] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        limit->set(0);
    });
    QElapsedTimer timer;
    timer.start();
    const FetchResult result = fetch(request, 30000);
    const qint64 elapsed = timer.elapsed();
    lift.join();
    ASSERT_TRUE(result.completed);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.body.size(), content.size());
    EXPECT_GE(elapsed, 700) << "the limit did not slow the request";
    EXPECT_LT(elapsed, 3500) << "lifting the limit did not reach the running request";
}

} // namespace
