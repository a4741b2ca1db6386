/*
 * Drives RangeProbe against a scripted local server whose hook picks the reply for each request.
 * It checks how the probe judges an answer from its status and headers: total size, range support,
 * validators, compression, and failures with Retry-After. Further tests cover the request sent,
 * redirects and file naming, redirects to other schemes, unreachable and silent servers, and
 * cancellation. Each TEST_F gets a fresh ScriptedServer.
 */
#include "engineruns.h"
#include "support/loopbackport.h"
#include "support/printers.h"
#include "support/scriptedserver.h"

#include <gtest/gtest.h>

using namespace pelumbra;
using namespace pelumbra::test;

namespace {

// Framing and stalls keep their ScriptedReply defaults.
ScriptedReply reply(int status, HeaderList headers, QByteArray body = {})
{
    ScriptedReply r;
    r.status = status;
    r.headers = std::move(headers);
    r.body = std::move(body);
    return r;
}

ScriptedReply withFraming(ScriptedReply r, ScriptedReply::Framing framing)
{
    r.framing = framing;
    return r;
}

// Headers, then the body never comes: an answer judged from its headers completes anyway.
ScriptedReply stalledBody(ScriptedReply r, qint64 declaredLength)
{
    // The declared length is sent but the body never arrives. A probe that waited for the body
    // would end in its inactivity timeout instead of a result.
    r.declaredLength = declaredLength;
    r.stall = ScriptedReply::Stall::AfterHeaders;
    return r;
}

// The defaults describe a success with no size, no range support and no validators; setting
// rejectedStatus makes the row expect a failure.
struct Expected
{
    std::optional<qint64> totalBytes;
    bool supportsRanges = false;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    std::optional<int> rejectedStatus; // the probe fails with rejectedStatus(this)
    bool contentEncoded = false;
    std::optional<int> retryAfterSeconds; // of the failure
};

struct Case
{
    const char *question;
    ScriptedReply answer;
    Expected expected;
};

const QByteArray kDate = "Wed, 21 Oct 2015 07:28:00 GMT";

const Case kCases[] = {
    {"ranges honoured", reply(206, {{"Content-Range", "bytes 0-0/10485760"}}, "x"), {10485760, true}},
    {"range ignored: the length of the whole file, body never read",
     stalledBody(reply(200, {}, QByteArray(5000, 'a')), 5000),
     {5000, false}},
    {"range ignored without a length (chunked)",
     withFraming(reply(200, {}, "abc"), ScriptedReply::Framing::Chunked),
     {std::nullopt, false}},
    {"total not given: size unknown, no ranges", reply(206, {{"Content-Range", "bytes 0-0/*"}}, "x"), {std::nullopt, false}},
    {"more than asked still proves ranges", reply(206, {{"Content-Range", "bytes 0-1/100"}}, "xy"), {100, true}},
    {"the whole file as a 206 still proves ranges",
     stalledBody(reply(206, {{"Content-Range", "bytes 0-99/100"}}, QByteArray(100, 'b')), 100),
     {100, true}},
    {"a range past the end proves nothing",
     reply(206, {{"Content-Range", "bytes 0-100/100"}}, "x"),
     {100, false}},
    {"a range not from the first byte proves nothing",
     reply(206, {{"Content-Range", "bytes 1-1/100"}}, "x"),
     {100, false}},
    {"compressed although asked not to: no size, no ranges",
     reply(206, {{"Content-Range", "bytes 0-0/100"}, {"Content-Encoding", "gzip"}}, "x"),
     {std::nullopt, false, {}, {}, {}, true}},
    {"identity is no compression",
     reply(206, {{"Content-Range", "bytes 0-0/100"}, {"Content-Encoding", "identity"}}, "x"),
     {100, true}},
    {"total of zero", reply(206, {{"Content-Range", "bytes 0-0/0"}}, "x"), {0, false}},
    {"empty file answered with 416", reply(416, {{"Content-Range", "bytes */0"}}), {0, false}},
    {"416 for a file that is not empty", reply(416, {{"Content-Range", "bytes */100"}}), {.rejectedStatus = 416}},
    {"header name in lower case", reply(206, {{"content-range", "bytes 0-0/42"}}, "x"), {42, true}},
    {"header name in upper case", reply(206, {{"CONTENT-RANGE", "bytes 0-0/42"}}, "x"), {42, true}},
    {"strong ETag kept verbatim with Last-Modified",
     reply(206, {{"Content-Range", "bytes 0-0/9"}, {"ETag", "\"v1-abc\""}, {"Last-Modified", kDate}}, "x"),
     {9, true, QStringLiteral("\"v1-abc\""), QString::fromLatin1(kDate)}},
    {"weak ETag dropped", reply(206, {{"Content-Range", "bytes 0-0/9"}, {"ETag", "W/\"v1\""}}, "x"), {9, true}},
    {"lower-case w/ is not the weak prefix",
     reply(206, {{"Content-Range", "bytes 0-0/9"}, {"ETag", "w/\"v1\""}}, "x"),
     {9, true, QStringLiteral("w/\"v1\"")}},
    {"unparsable Content-Range", reply(206, {{"Content-Range", "bytes zero-0/9"}}, "x"), {9, false}},
    {"204 with a length of 0", reply(204, {{"Content-Length", "0"}}), {0, false}},
    {"not found", reply(404, {}, "missing"), {.rejectedStatus = 404}},
    {"server error", reply(503, {}), {.rejectedStatus = 503}},
    {"busy, come back in 7 s", reply(503, {{"Retry-After", "7"}}), {.rejectedStatus = 503, .retryAfterSeconds = 7}},
    {"too many, come back at a date long past", reply(429, {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}), {.rejectedStatus = 429, .retryAfterSeconds = 0}},
    {"an unreadable Retry-After is ignored", reply(503, {{"Retry-After", "soon"}}), {.rejectedStatus = 503}},
};

class RangeProbeTest : public ::testing::Test
{
protected:
    ScriptedServer server;
};

TEST_F(RangeProbeTest, JudgesEachAnswerFromItsHeaders)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        // c is captured by reference; this holds because probeOnce waits for the outcome before
        // the next row replaces the hook.
        server.setHook([&](const ReceivedRequest &) { return c.answer; });
        const ProbeOutcome outcome = probeOnce(server.url("/file.bin"));
        if (c.expected.rejectedStatus) {
            const auto *failure = std::get_if<TransferFailure>(&outcome);
            ASSERT_NE(failure, nullptr);
            // Absent when Retry-After is missing or unreadable; a date already past gives 0.
            EXPECT_EQ(failure->transferError(), TransferError::rejectedStatus(*c.expected.rejectedStatus));
            EXPECT_EQ(failure->retryAfterSeconds(), c.expected.retryAfterSeconds);
            continue;
        }
        const auto *result = std::get_if<ProbeResult>(&outcome);
        ASSERT_NE(result, nullptr) << std::get<TransferFailure>(outcome).message().toStdString();
        EXPECT_EQ(result->totalBytes, c.expected.totalBytes);
        EXPECT_EQ(result->supportsRanges, c.expected.supportsRanges);
        // Only an upper-case "W/" prefix marks a weak ETag, which is dropped; any other ETag is
        // kept byte for byte.
        EXPECT_EQ(result->etag, c.expected.etag);
        EXPECT_EQ(result->lastModified, c.expected.lastModified);
        EXPECT_EQ(result->contentEncoded, c.expected.contentEncoded);
    }
}

TEST_F(RangeProbeTest, AsksForTheFirstByteUncompressed)
{
    server.serve("/file.bin", {QByteArray(100, 'z')});
    const ProbeOutcome outcome = probeOnce(server.url("/file.bin"));
    ASSERT_TRUE(std::holds_alternative<ProbeResult>(outcome));
    ASSERT_EQ(server.requestCount(), 1);
    const ReceivedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    // The probe reads size and range support from a single GET for byte 0, asking for identity
    // encoding so that Content-Range counts stored bytes.
    EXPECT_EQ(request.header("Range"), "bytes=0-0");
    EXPECT_EQ(request.header("Accept-Encoding"), "identity");
    EXPECT_TRUE(request.header("User-Agent").value_or("").startsWith("Pelumbra/"));
}

TEST_F(RangeProbeTest, FollowsRedirectsAndNamesTheFileAfterTheFinalResponse)
{
    server.serve("/files/annual%20report.pdf", {QByteArray(2000, 'p')});
    // The last field is a Content-Disposition value whose percent-encoded filename* must take
    // precedence over the path when naming the file.
    server.serve("/named", {QByteArray(10, 'n'), true, {}, {}, "attachment; filename*=UTF-8''%E6%8A%A5%E5%91%8A.pdf"});
    // Returning nullopt lets the server answer the served paths itself, so only the first address
    // is redirected.
    server.setHook([](const ReceivedRequest &request) -> std::optional<ScriptedReply> {
        if (request.target == "/download?id=7")
            return reply(302, {{"Location", "/files/annual%20report.pdf"}}, "moved");
        return std::nullopt;
    });

    // Two requests are expected: the 302, then byte 0 of its target. The name comes from the final
    // path with %20 decoded, not from "download".
    ProbeOutcome outcome = probeOnce(server.url("/download?id=7"));
    const auto *result = std::get_if<ProbeResult>(&outcome);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->totalBytes, 2000);
    EXPECT_TRUE(result->supportsRanges);
    EXPECT_EQ(result->suggestedName, QStringLiteral("annual report.pdf"));
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=0-0");

    outcome = probeOnce(server.url("/named"));
    ASSERT_TRUE(std::holds_alternative<ProbeResult>(outcome));
    EXPECT_EQ(std::get<ProbeResult>(outcome).suggestedName, QStringLiteral("报告.pdf"));
}

TEST_F(RangeProbeTest, RefusesRedirectsToOtherSchemes)
{
    // A redirect to a file: URL must fail after one request, with a message but no TransferError
    // and not as a cancellation.
    server.setHook([](const ReceivedRequest &) { return reply(302, {{"Location", "file:///etc/passwd"}}); });
    const ProbeOutcome outcome = probeOnce(server.url("/x"));
    const auto *failure = std::get_if<TransferFailure>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(failure->isCancellation());
    EXPECT_FALSE(failure->transferError());
    EXPECT_FALSE(failure->message().isEmpty());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(RangeProbeNetwork, UnreachableHostGivesThePlatformsText)
{
    // Held bound, so that no other program can start listening there meanwhile.
    const ClosedLoopbackPort closed;
    ASSERT_NE(closed.port(), 0);

    // The platform's connection error must name the host and carry no TransferError.
    const ProbeOutcome outcome = probeOnce(QUrl(QStringLiteral("http://127.0.0.1:%1/f").arg(closed.port())));
    const auto *failure = std::get_if<TransferFailure>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(failure->isCancellation());
    EXPECT_FALSE(failure->transferError());
    EXPECT_TRUE(failure->message().contains(QStringLiteral("127.0.0.1"))) << failure->message().toStdString();
}

TEST_F(RangeProbeTest, SilentServerTimesOutWithThePlatformsText)
{
    server.setHook([](const ReceivedRequest &) {
        ScriptedReply silent;
        silent.stall = ScriptedReply::Stall::BeforeHeaders;
        return silent;
    });
    // A one-second inactivity timeout ends the probe well within probeOnce's 20-second wait.
    const ProbeOutcome outcome = probeOnce(server.url("/x"), 1);
    const auto *failure = std::get_if<TransferFailure>(&outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(failure->isCancellation());
    EXPECT_TRUE(failure->message().contains(QStringLiteral("too slow"), Qt::CaseInsensitive))
        << failure->message().toStdString();
}

} // namespace

namespace {

// Builds the probe directly instead of using probeOnce, so cancel can be called while the request
// is pending; the one-second wait checks that it ends promptly.
TEST_F(RangeProbeTest, CancelEndsAProbeThatGetsNoAnswer)
{
    server.setHook([](const ReceivedRequest &) {
        ScriptedReply silent;
        silent.stall = ScriptedReply::Stall::BeforeHeaders;
        return silent;
    });
    RangeProbe probe(*httpClient());
    std::promise<ProbeOutcome> promise;
    auto future = promise.get_future();
    probe.run(server.url("/x"), [&](ProbeOutcome outcome) { promise.set_value(std::move(outcome)); });
    // Waiting until the server holds the request makes cancel act on a request in flight.
    ASSERT_TRUE(server.waitForRequests(1));
    probe.cancel();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    const ProbeOutcome outcome = future.get();
    ASSERT_TRUE(std::holds_alternative<TransferFailure>(outcome));
    EXPECT_TRUE(std::get<TransferFailure>(outcome).isCancellation());
}

} // namespace
