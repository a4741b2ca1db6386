/*
 * Confirms before a resume that the server still serves the bytes a part file ends with. One GET
 * asks for exactly the held range, with If-Range when a validator is given, and its body is
 * compared byte by byte with the held copy. ResumeCheckState is the handler shared with the HTTP
 * client; its callbacks run on the network thread, where the first verdict or failure set in
 * outcome stands, and onComplete passes it on through finish. Its mutex guards what run and cancel
 * touch from other threads.
 */
#include "engine/resumecheck.h"

#include "engine/rangeprobe.h"

#include <cstring>
#include <mutex>

namespace pelumbra {

struct ResumeCheckState : platform::HttpHandler
{
    qint64 offset = 0;
    QByteArray held;
    qint64 compared = 0; // network thread only
    std::optional<ResumeCheck::Outcome> outcome;

    std::mutex mutex; // guards the members below
    std::function<void(ResumeCheck::Outcome)> completion;
    platform::RequestHandle request;
    bool cancelled = false;

    bool onResponse(const platform::HttpResponse &response) override
    {
        if (response.status == 200) {
            outcome = ResumeCheck::Verdict::Changed; // If-Range did not match: another version
            return false;
        }
        if (response.status < 200 || response.status > 299) {
            outcome = TransferFailure::rejectedStatus(response.status, RangeProbe::retryAfterSeconds(response));
            return false;
        }
        const auto contentRange = RangeProbe::header(QStringLiteral("Content-Range"), response);
        // The answer must be exactly the held range: with offset 1000 and 16 bytes held,
        // Content-Range must begin "bytes 1000-1015"; a body compressed for the transfer would not
        // be the file's bytes.
        if (response.status != 206 || RangeProbe::isCompressedOnTheFly(response)
            || RangeProbe::rangeStart(contentRange) != offset || RangeProbe::rangeEnd(contentRange) != offset + held.size() - 1) {
            outcome = TransferFailure(TransferError::invalidContentRange());
            return false;
        }
        return true;
    }

    bool onData(const char *data, qint64 size) override
    {
        // A body longer than the held bytes, or one differing byte, makes the verdict Changed and
        // stops reading.
        const qint64 count = std::min(size, held.size() - compared);
        if (count < size || std::memcmp(data, held.constData() + compared, size_t(count)) != 0) {
            outcome = ResumeCheck::Verdict::Changed;
            return false;
        }
        compared += count;
        return true;
    }

    void onComplete(const std::optional<platform::HttpError> &error) override
    {
        // An outcome already set wins over the transport's error, such as the abort that follows
        // returning false; a clean end short of the held size is an incomplete part.
        if (!outcome) {
            if (error)
                outcome = TransferFailure::fromHttpError(*error);
            else if (compared == held.size())
                outcome = ResumeCheck::Verdict::Matched;
            else
                outcome = TransferFailure(TransferError::incompletePart());
        }
        finish(*outcome);
    }

    void finish(const ResumeCheck::Outcome &result)
    {
        std::function<void(ResumeCheck::Outcome)> done;
        {
            std::lock_guard lock(mutex);
            // exchange lets the completion run at most once, however often finish is reached.
            done = std::exchange(completion, nullptr);
            request = {};
        }
        if (done)
            done(result);
    }
};

ResumeCheck::ResumeCheck(platform::HttpClient &client, const QUrl &url, qint64 offset, QByteArray held,
                         std::optional<QString> validator, platform::HttpHeaders extraHeaders)
    : m_client(client), m_url(url), m_validator(std::move(validator)), m_extraHeaders(std::move(extraHeaders)),
      m_state(std::make_shared<ResumeCheckState>())
{
    m_state->offset = offset;
    m_state->held = std::move(held);
}

void ResumeCheck::run(std::function<void(Outcome)> completion)
{
    {
        std::lock_guard lock(m_state->mutex);
        // A cancellation before run completes at once on the calling thread, and no request is
        // sent.
        if (m_state->cancelled) {
            completion(TransferFailure::cancelled());
            return;
        }
        // Stored before start, since the callbacks may fire on the network thread before start
        // returns.
        m_state->completion = std::move(completion);
    }
    platform::HttpRequest request;
    request.url = m_url;
    // With offset 1000 and 16 bytes held this asks for bytes=1000-1015; identity keeps the body
    // comparable with the bytes on disk.
    request.headers = {{"Accept-Encoding", "identity"},
                       {"Range", "bytes=" + QByteArray::number(m_state->offset) + '-' + QByteArray::number(m_state->offset + m_state->held.size() - 1)}};
    if (m_validator)
        request.headers.append({"If-Range", m_validator->toUtf8()});
    request.headers += m_extraHeaders;
    const platform::RequestHandle handle = m_client.start(request, m_state);
    bool cancelled = false;
    {
        std::lock_guard lock(m_state->mutex);
        // The handle is kept only while the check is pending, so a finished request leaves none
        // behind.
        if (m_state->completion)
            m_state->request = handle;
        cancelled = m_state->cancelled;
    }
    // A cancel that came between start and storing the handle found none to stop, so it is applied
    // here.
    if (cancelled)
        handle.cancel();
}

void ResumeCheck::cancel()
{
    platform::RequestHandle handle;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->cancelled = true;
        handle = m_state->request;
    }
    handle.cancel();
}

} // namespace pelumbra
