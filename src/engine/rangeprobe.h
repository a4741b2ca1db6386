#pragma once

#include "engine/proberesult.h"
#include "engine/segmentworker.h"
#include "engine/transferfailure.h"
#include "platform/httpclient.h"

#include <QUrl>

#include <functional>
#include <mutex>
#include <variant>

namespace pelumbra {

using ProbeOutcome = std::variant<ProbeResult, TransferFailure>;

// One small request before a transfer is planned: a GET for the first byte only, judged from
// the answer's headers. The body is not read, unless the answer is the whole file (a server
// without ranges) and a taker was given: that body is then the download. One probe object per
// run of a transfer.
class RangeProbe
{
public:
    static constexpr int kInactivityTimeoutSeconds = 25;

    // `client` outlives the probe.
    explicit RangeProbe(platform::HttpClient &client, int inactivityTimeoutSeconds = kInactivityTimeoutSeconds);

    // Calls `completion` exactly once, on the network thread, with the result or the failure
    // (the engine's rejectedStatus / noResponse, or the platform's error unchanged).
    // One call per probe object.
    void run(const QUrl &url, std::function<void(ProbeOutcome)> completion);

    // Header fields sent as well (the site's referrer, user agent and cookies); before run.
    void setExtraHeaders(const platform::HttpHeaders &headers) { m_extraHeaders = headers; }

    // A 200 answer with the whole file hands its body to `taker` (a worker of the file's first
    // span, whose part file starts over) instead of dropping it, and is received at `limit`;
    // before run. With `rangedToo`, so does a 206 that sends the whole file from its first byte
    // although one byte was asked for (some servers do): the taker then keeps the front of
    // the file for the first span, and the rest is asked for in ranges.
    void keepWholeBody(std::shared_ptr<AnswerTaker> taker, std::shared_ptr<platform::ReceiveLimit> limit,
                       bool rangedToo = false)
    {
        m_taker = std::move(taker);
        m_limit = std::move(limit);
        m_takeRanged = rangedToo;
    }

    // Thread-safe; the probe then completes with a cancellation unless it already completed
    // (a cancellation before run makes run complete with it at once, on the calling thread).
    void cancel();

    // The probe's judgement of a final response (also used by the tests without a server).
    static ProbeOutcome judge(const platform::HttpResponse &response);

    // First header field whose name equals `name`, letter case aside; absent when none.
    static std::optional<QString> header(const QString &name, const platform::HttpResponse &response);

    // Retry-After in seconds (a number of seconds or an HTTP date, counted from now); absent
    // when missing or unreadable.
    static std::optional<int> retryAfterSeconds(const platform::HttpResponse &response);
    // True when the body is compressed by the server (a Content-Encoding other than identity).
    static bool isContentEncoded(const platform::HttpResponse &response);
    // True when the server compressed the file for the transfer: an encoded body that is not
    // the file's own format (ContentEncoding).
    static bool isCompressedOnTheFly(const platform::HttpResponse &response);

    // Content-Range parsers: absent for an absent value, a missing delimiter, an empty or
    // non-decimal text ("+"/"-" sign allowed, digits only, no spaces, within 64 bits).
    static std::optional<qint64> totalFromContentRange(const std::optional<QString> &value);
    static std::optional<qint64> rangeStart(const std::optional<QString> &value);
    static std::optional<qint64> rangeEnd(const std::optional<QString> &value);

private:
    platform::HttpClient &m_client;
    int m_inactivityTimeoutSeconds;
    platform::HttpHeaders m_extraHeaders;
    std::shared_ptr<AnswerTaker> m_taker;
    std::shared_ptr<platform::ReceiveLimit> m_limit;
    bool m_takeRanged = false;
    std::mutex m_mutex; // guards the two members below
    platform::RequestHandle m_request;
    bool m_cancelled = false;
};

} // namespace pelumbra
