#include "engine/rangeprobe.h"

#include "engine/logging.h"
#include "platform/logging.h"

#include "engine/contentencoding.h"
#include "engine/suggestedfilename.h"

#include <QDateTime>

#include <algorithm>
#include <mutex>

namespace pelumbra {

namespace {

// A decimal integer: an optional sign, then digits only, within 64 bits.
std::optional<qint64> decimal(QStringView text)
{
    QStringView digits = text;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong accepts the leading "+" and "-" itself and reports an overflow.
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The text between the first `open` (searched from the start) and the first `close` after it.
std::optional<qint64> between(const std::optional<QString> &value, QChar open, QChar close)
{
    if (!value)
        return std::nullopt;
    const qsizetype first = value->indexOf(open);
    if (first < 0)
        return std::nullopt;
    const qsizetype second = value->indexOf(close, first + 1);
    if (second < 0)
        return std::nullopt;
    return decimal(QStringView(*value).mid(first + 1, second - first - 1));
}

// Receives the one answer and turns it into the probe's outcome, exactly once.
class ProbeHandler : public platform::HttpHandler
{
public:
    ProbeHandler(std::function<void(ProbeOutcome)> completion, std::shared_ptr<AnswerTaker> taker, bool takeRanged)
        : m_completion(std::move(completion)), m_taker(std::move(taker)), m_takeRanged(takeRanged)
    {
    }

    bool onResponse(const platform::HttpResponse &response) override
    {
        ProbeOutcome outcome = RangeProbe::judge(response);
        auto *result = std::get_if<ProbeResult>(&outcome);
        // The whole file: its body is the download, read on by the taker.
        if (result && m_taker && !result->contentEncoded && isWholeFile(response, *result) && m_taker->take(response)) {
            m_taken = true;
            result->bodyKept = true;
        }
        finish(std::move(outcome));
        return m_taken; // otherwise the body is not read
    }

    bool onData(const char *data, qint64 size) override { return m_taken && m_taker->onData(data, size); }
    bool onTick() override { return !m_taken || m_taker->onTick(); }

    void onComplete(const std::optional<platform::HttpError> &error) override
    {
        if (m_taken) {
            m_taker->onComplete(error);
            return;
        }
        // The cancellation that follows a judged answer finds the probe finished already; it
        // composes no message then (it may arrive while the process is shutting down).
        if (isFinished())
            return;
        if (error)
            finish(TransferFailure::fromHttpError(*error));
        else
            finish(TransferError::noResponse());
    }

private:
    bool isWholeFile(const platform::HttpResponse &response, const ProbeResult &result) const
    {
        if (response.status == 200)
            return !result.supportsRanges;
        if (response.status != 206 || !m_takeRanged || !result.supportsRanges)
            return false;
        // More than the one byte asked for, up to the last: ranges work, and this body is
        // the front of the file already on its way.
        const std::optional<QString> contentRange = RangeProbe::header(QStringLiteral("Content-Range"), response);
        const std::optional<qint64> end = RangeProbe::rangeEnd(contentRange);
        return end && *end > 0 && result.totalBytes && *end == *result.totalBytes - 1;
    }

    bool isFinished()
    {
        std::lock_guard lock(m_mutex);
        return !m_completion;
    }

    void finish(ProbeOutcome outcome)
    {
        std::function<void(ProbeOutcome)> completion;
        {
            std::lock_guard lock(m_mutex);
            completion = std::move(m_completion);
            m_completion = nullptr;
        }
        if (completion)
            completion(std::move(outcome));
    }

    std::mutex m_mutex;
    std::function<void(ProbeOutcome)> m_completion;
    std::shared_ptr<AnswerTaker> m_taker;
    const bool m_takeRanged;
    bool m_taken = false; // network thread only
};

} // namespace

RangeProbe::RangeProbe(platform::HttpClient &client, int inactivityTimeoutSeconds)
    : m_client(client), m_inactivityTimeoutSeconds(inactivityTimeoutSeconds)
{
}

void RangeProbe::run(const QUrl &url, std::function<void(ProbeOutcome)> completion)
{
    qCDebug(lcEngine) << "probe" << platform::loggableUrl(url);
    bool cancelledBefore = false;
    {
        std::lock_guard lock(m_mutex);
        cancelledBefore = m_cancelled;
    }
    if (cancelledBefore) {
        completion(TransferFailure::cancelled());
        return;
    }
    platform::HttpRequest request;
    request.url = url;
    request.headers = {{"Range", "bytes=0-0"}, {"Accept-Encoding", "identity"}};
    request.headers += m_extraHeaders;
    request.inactivityTimeoutSeconds = m_inactivityTimeoutSeconds;
    request.receiveLimit = m_limit;
    const platform::RequestHandle handle
        = m_client.start(request, std::make_shared<ProbeHandler>(std::move(completion), m_taker, m_takeRanged));
    if (m_taker)
        m_taker->setRequest(handle); // a cancellation of the taker stops the body it took
    bool cancelled = false;
    {
        std::lock_guard lock(m_mutex);
        m_request = handle;
        cancelled = m_cancelled;
    }
    if (cancelled)
        handle.cancel();
}

void RangeProbe::cancel()
{
    platform::RequestHandle handle;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        handle = m_request;
    }
    handle.cancel();
}

ProbeOutcome RangeProbe::judge(const platform::HttpResponse &response)
{
    const int status = response.status;
    const std::optional<QString> contentRange = header(QStringLiteral("Content-Range"), response);
    std::optional<QString> etag = header(QStringLiteral("ETag"), response);
    if (etag && etag->startsWith(QLatin1String("W/")))
        etag.reset();

    ProbeResult result;
    result.etag = etag;
    result.lastModified = header(QStringLiteral("Last-Modified"), response);
    result.suggestedName = suggestedFileName(response);
    result.finalUrl = response.finalUrl;

    // An empty file cannot satisfy "bytes=0-0": the server says so with 416 and a total of 0.
    if (status == 416 && totalFromContentRange(contentRange) == 0) {
        result.totalBytes = 0;
        return result;
    }
    if (status < 200 || status > 299)
        return TransferFailure::rejectedStatus(status, retryAfterSeconds(response));

    if (const ContentEncoding encoding = ContentEncoding::of(response); encoding.isOnTheFly()) {
        // Neither the lengths nor the ranges of an answer compressed for the transfer are those
        // of the file. A file compressed in its own right goes on as any file.
        result.contentEncoded = true;
        result.coding = encoding.coding;
        return result;
    }
    result.totalBytes = totalFromContentRange(contentRange);
    // The length of a 206 answer is that of the part sent, never the file's size: when its
    // Content-Range gives no total ("bytes 0-0/*") the size stays unknown.
    if (!result.totalBytes && status != 206 && response.expectedLength >= 0)
        result.totalBytes = response.expectedLength;
    // Any well-formed range from the first byte proves that ranges work: some servers answer
    // "bytes=0-0" with the whole file as a 206 ("bytes 0-99/100").
    const std::optional<qint64> end = rangeEnd(contentRange);
    result.supportsRanges = status == 206 && rangeStart(contentRange) == 0 && end && result.totalBytes
        && *result.totalBytes > 0 && *end >= 0 && *end < *result.totalBytes;
    return result;
}

std::optional<int> RangeProbe::retryAfterSeconds(const platform::HttpResponse &response)
{
    const std::optional<QString> value = header(QStringLiteral("Retry-After"), response);
    if (!value)
        return std::nullopt;
    const QString text = value->trimmed();
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    if (ok)
        return seconds < 0 ? std::nullopt : std::optional<int>(int(std::min<qint64>(seconds, 24 * 3600)));
    // An HTTP date ends in "GMT", which the RFC 2822 reader takes as a numeric zone only.
    QString date = text;
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(3) + QStringLiteral("+0000");
    const QDateTime when = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!when.isValid())
        return std::nullopt;
    return int(std::clamp<qint64>(QDateTime::currentDateTimeUtc().secsTo(when), 0, 24 * 3600));
}

bool RangeProbe::isContentEncoded(const platform::HttpResponse &response)
{
    const std::optional<QString> encoding = header(QStringLiteral("Content-Encoding"), response);
    if (!encoding)
        return false;
    const QString value = encoding->trimmed();
    return !value.isEmpty() && value.compare(QLatin1String("identity"), Qt::CaseInsensitive) != 0;
}

bool RangeProbe::isCompressedOnTheFly(const platform::HttpResponse &response)
{
    return ContentEncoding::of(response).isOnTheFly();
}

std::optional<QString> RangeProbe::header(const QString &name, const platform::HttpResponse &response)
{
    for (const auto &[key, value] : response.headers) {
        if (QString::fromLatin1(key).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    }
    return std::nullopt;
}

std::optional<qint64> RangeProbe::totalFromContentRange(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const qsizetype slash = value->lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    return decimal(QStringView(*value).mid(slash + 1));
}

std::optional<qint64> RangeProbe::rangeStart(const std::optional<QString> &value)
{
    return between(value, u' ', u'-');
}

std::optional<qint64> RangeProbe::rangeEnd(const std::optional<QString> &value)
{
    return between(value, u'-', u'/');
}

} // namespace pelumbra
