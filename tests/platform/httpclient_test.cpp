#include "platform/httpclient.h"
#include "support/printers.h"
#include "support/scriptedserver.h"
#include "support/testenvironment.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

using namespace pelumbra::platform;
using namespace pelumbra::test;

namespace {

// Records what the client reported; its answer to the response can be scripted.
class RecordingHandler : public HttpHandler
{
public:
    explicit RecordingHandler(bool allowBody = true) : m_allowBody(allowBody) {}

    bool onResponse(const HttpResponse &response) override
    {
        std::lock_guard lock(m_mutex);
        responses.append(response);
        return m_allowBody;
    }
    bool onData(const char *data, qint64 size) override
    {
        std::lock_guard lock(m_mutex);
        body.append(data, size);
        return true;
    }
    void onComplete(const std::optional<HttpError> &error) override { m_done.set_value(error); }

    // The completion, waited for at most five seconds.
    std::optional<std::optional<HttpError>> completion()
    {
        if (m_future.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            return std::nullopt;
        return m_future.get();
    }

    QList<HttpResponse> responses;
    QByteArray body;

private:
    bool m_allowBody;
    std::mutex m_mutex;
    std::promise<std::optional<HttpError>> m_done;
    std::future<std::optional<HttpError>> m_future = m_done.get_future();
};

HttpRequest get(const QUrl &url, HttpHeaders headers = {})
{
    HttpRequest request;
    request.url = url;
    request.headers = std::move(headers);
    request.inactivityTimeoutSeconds = 5;
    return request;
}

class HttpClientTest : public ::testing::Test
{
protected:
    ScriptedServer server;
};

TEST_F(HttpClientTest, DeliversOnlyTheFinalResponseAfterRedirects)
{
    server.serve("/final", {"payload", true, "\"e1\""});
    server.setHook([](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (request.target != "/start")
            return std::nullopt;
        ScriptedReply redirect;
        redirect.status = 302;
        redirect.setHeader("Location", "/final");
        redirect.setHeader("X-Hop", "first");
        redirect.body = "redirect body";
        return redirect;
    });
    auto handler = std::make_shared<RecordingHandler>();
    httpClient()->start(get(server.url("/start"), {{"X-Test", "1"}}), handler);
    const auto completion = handler->completion();
    ASSERT_TRUE(completion);
    EXPECT_FALSE(*completion);

    ASSERT_EQ(handler->responses.size(), 1);
    const HttpResponse &response = handler->responses.first();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.expectedLength, 7);
    EXPECT_EQ(response.finalUrl, server.url("/final"));
    bool hop = false;
    for (const auto &field : response.headers)
        hop = hop || field.first == "X-Hop";
    EXPECT_FALSE(hop) << "headers of the redirect leaked into the final response";
    EXPECT_EQ(handler->body, "payload");
    EXPECT_EQ(server.lastRequest().header("X-Test"), "1");
}

TEST_F(HttpClientTest, BodyIsDeliveredAsSentNeverDecoded)
{
    server.setHook([](const ReceivedRequest &) {
        ScriptedReply r;
        r.setHeader("Content-Encoding", "gzip");
        r.body = "not really gzip";
        r.framing = ScriptedReply::Framing::Chunked;
        return r;
    });
    auto handler = std::make_shared<RecordingHandler>();
    httpClient()->start(get(server.url("/x")), handler);
    const auto completion = handler->completion();
    ASSERT_TRUE(completion);
    EXPECT_FALSE(*completion);
    ASSERT_EQ(handler->responses.size(), 1);
    EXPECT_EQ(handler->responses.first().expectedLength, -1);
    EXPECT_EQ(handler->body, "not really gzip");
    EXPECT_EQ(server.lastRequest().header("Accept-Encoding"), std::nullopt);
}

TEST_F(HttpClientTest, DecliningTheResponseDeliversNoBodyAndCompletesAsCancelled)
{
    server.serve("/big", {QByteArray(4 * 1024 * 1024, 'b')});
    auto handler = std::make_shared<RecordingHandler>(false);
    httpClient()->start(get(server.url("/big")), handler);
    const auto completion = handler->completion();
    ASSERT_TRUE(completion && *completion);
    EXPECT_TRUE((*completion)->isCancellation());
    EXPECT_TRUE(handler->body.isEmpty());
}

TEST_F(HttpClientTest, CancelEndsAStalledRequestAtOnce)
{
    for (const auto stall : {ScriptedReply::Stall::BeforeHeaders, ScriptedReply::Stall::AfterHeaders}) {
        SCOPED_TRACE(stall == ScriptedReply::Stall::BeforeHeaders ? "nothing sent" : "headers only");
        const int before = server.requestCount();
        server.setHook([stall](const ReceivedRequest &) {
            ScriptedReply r;
            r.declaredLength = 1000;
            r.stall = stall;
            return r;
        });
        auto handler = std::make_shared<RecordingHandler>();
        const RequestHandle handle = httpClient()->start(get(server.url("/stall")), handler);
        ASSERT_TRUE(server.waitForRequests(before + 1));
        QElapsedTimer timer;
        timer.start();
        handle.cancel();
        const auto completion = handler->completion();
        EXPECT_LT(timer.elapsed(), 1000);
        ASSERT_TRUE(completion && *completion);
        EXPECT_TRUE((*completion)->isCancellation());
        handle.cancel(); // after completion: nothing happens
    }
}

// The owner shuts its client down before the application object goes: a stalled request then
// completes with a cancellation, the thread is joined, and a later request is cancelled at once.
TEST_F(HttpClientTest, ShutdownCancelsEveryRequestAndRefusesLaterOnes)
{
    server.setHook([](const ReceivedRequest &) {
        ScriptedReply r;
        r.declaredLength = 1000;
        r.stall = ScriptedReply::Stall::AfterHeaders;
        return r;
    });
    HttpClient client;
    auto stalled = std::make_shared<RecordingHandler>();
    const RequestHandle handle = client.start(get(server.url("/stall")), stalled);
    ASSERT_TRUE(server.waitForRequests(1));
    QElapsedTimer timer;
    timer.start();
    client.shutdown();
    EXPECT_LT(timer.elapsed(), 1000);
    const auto completion = stalled->completion();
    ASSERT_TRUE(completion && *completion);
    EXPECT_TRUE((*completion)->isCancellation());
    handle.cancel(); // after the shutdown: nothing happens

    auto later = std::make_shared<RecordingHandler>();
    client.start(get(server.url("/later")), later);
    const auto refused = later->completion();
    ASSERT_TRUE(refused && *refused);
    EXPECT_TRUE((*refused)->isCancellation());
    EXPECT_EQ(server.requestCount(), 1);
    client.shutdown(); // twice: nothing more happens
}

TEST_F(HttpClientTest, EveryRequestIdentifiesTheProgram)
{
    server.serve("/a", {"a"});
    auto handler = std::make_shared<RecordingHandler>();
    httpClient()->start(get(server.url("/a")), handler);
    ASSERT_TRUE(handler->completion());
    EXPECT_EQ(server.lastRequest().header("User-Agent"), "Pelumbra/" PELUMBRA_VERSION);
}

TEST(HttpClientErrors, OtherSchemesAreRefusedWithReadableText)
{
    auto handler = std::make_shared<RecordingHandler>();
    httpClient()->start(get(QUrl(QStringLiteral("file:///etc/hostname"))), handler);
    const auto completion = handler->completion();
    ASSERT_TRUE(completion && *completion);
    EXPECT_FALSE((*completion)->isCancellation());
    EXPECT_FALSE((*completion)->detail.isEmpty());
    EXPECT_TRUE(handler->responses.isEmpty());
}

} // namespace
