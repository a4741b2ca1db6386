#include "engine/segmentworker.h"

#include "engine/logging.h"
#include "engine/partfile.h"
#include "engine/rangeprobe.h"
#include "platform/httpclient.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace pelumbra {

namespace {
// The longest a received byte waits in the block buffer before it is written.
constexpr std::chrono::milliseconds kLongestHold{400};
} // namespace

// Shared by the worker and the network client, so a worker dropped by its owner while its
// request runs stays valid until the request completes.
class SegmentWorkerState : public AnswerTaker, public std::enable_shared_from_this<SegmentWorkerState>
{
public:
    platform::HttpClient *client = nullptr;
    QUrl url;
    ByteSpan span;
    std::optional<qint64> totalBytes;
    QString partPath;
    bool useRange = false;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    std::function<void(qint64)> onProgress;
    int inactivityTimeoutSeconds = SegmentWorker::kInactivityTimeoutSeconds;
    std::shared_ptr<platform::ReceiveLimit> receiveLimit;
    platform::HttpHeaders extraHeaders;
    bool decodeContent = false;
    QByteArray heldBefore;
    std::function<void()> onResumeMatched;

    void run(std::function<void(std::optional<TransferFailure>)> completion);
    void cancel();
    bool shrinkTo(qint64 lastByte);
    void endAt(qint64 lastByte);
    qint64 nextByte()
    {
        std::lock_guard lock(m_positionMutex);
        return m_nextByte;
    }
    qint64 millisecondsSilent() const
    {
        const qint64 last = m_lastHeardMs.load(std::memory_order_relaxed);
        return last < 0 ? 0 : std::max<qint64>(0, steadyMs() - last);
    }
    static qint64 steadyMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::optional<qint64> millisecondsToAnswer() const
    {
        const qint64 ms = m_answeredAfterMs.load(std::memory_order_relaxed);
        return ms >= 0 ? std::optional(ms) : std::nullopt;
    }

    bool take(const platform::HttpResponse &response) override;
    void setRequest(const platform::RequestHandle &request) override;
    bool onResponse(const platform::HttpResponse &response) override;
    bool onData(const char *data, qint64 size) override;
    void onComplete(const std::optional<platform::HttpError> &error) override;
    bool onTick() override;
    void onHeldByLimit() override { m_lastHeardMs.store(steadyMs(), std::memory_order_relaxed); }

    ~SegmentWorkerState() override { closeFile(); }

private:
    void finish(std::optional<TransferFailure> outcome);
    void closeFile();
    // Appends `size` bytes through the block buffer; false with m_terminalError set on failure.
    bool append(const char *data, qint64 size);
    // Writes the buffered bytes; false with m_terminalError set when the system refused.
    bool flush();
    bool writeOut(const char *data, qint64 size);
    std::optional<TransferFailure> judge(const platform::HttpResponse &response) const;
    // The last byte a ranged request asks for.
    std::optional<qint64> lastByte() const { return span.end ? span.end : (totalBytes ? std::optional(*totalBytes - 1) : std::nullopt); }

    // Opens the part file; a failure when it cannot.
    std::optional<TransferFailure> openPart();

    std::mutex m_mutex; // guards the members below
    std::function<void(std::optional<TransferFailure>)> m_completion;
    platform::RequestHandle m_request;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_ran = false;
    // The body of another request's answer is this worker's (answerTaker); its outcome waits
    // here when it ends before run() is called.
    bool m_taken = false;
    std::optional<std::optional<TransferFailure>> m_takenOutcome;

    // The next byte of the remote file this worker receives and the last one it may keep: the
    // main thread shortens the span while the network thread receives.
    std::mutex m_positionMutex;
    qint64 m_nextByte = 0;
    std::optional<qint64> m_limit;
    bool m_reachedLimit = false;
    QByteArray m_block; // received, not yet written (network thread)
    std::chrono::steady_clock::time_point m_blockStarted;

    // Set up before the request starts, then used on the network thread only.
    int m_fd = -1;
    qint64 m_partSize = 0;
    qint64 m_requestedStart = 0;
    std::optional<qint64> m_expectedThisRun;
    qint64 m_receivedThisRun = 0;
    bool m_responseSeen = false;
    // From the request's start to its answer: what a new connection costs on this server.
    std::chrono::steady_clock::time_point m_requestStarted;
    std::atomic<qint64> m_answeredAfterMs{-1};
    // When the connection last sent something (steadyMs), -1 before its answer: a server slow to
    // answer is left to the connection's own time-outs, never taken for a stalled body.
    std::atomic<qint64> m_lastHeardMs{-1};
    // A failure the worker decided on itself; it wins over the cancellation that follows it.
    std::optional<TransferFailure> m_terminalError;
    // The tail of the part file before a resume point. The request starts that many bytes
    // early, and the server's first bytes must equal it before anything is appended.
    QByteArray m_overlap;
    qint64 m_overlapSeen = 0;
};

namespace {

constexpr qint64 kResumeOverlapBytes = SegmentWorker::kResumeOverlapBytes;

} // namespace

std::optional<TransferFailure> SegmentWorkerState::openPart()
{
    auto prepared = preparePart(partPath, span, useRange);
    if (auto *failure = std::get_if<TransferFailure>(&prepared))
        return *failure;
    const PreparedPart &part = std::get<PreparedPart>(prepared);
    m_fd = part.fd;
    m_partSize = part.size;
    m_requestedStart = part.requestedStart;
    m_expectedThisRun = part.expectedThisRun;
    std::lock_guard lock(m_positionMutex);
    m_nextByte = m_requestedStart;
    return std::nullopt;
}

bool SegmentWorkerState::take(const platform::HttpResponse &response)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled || m_ran || m_taken || useRange)
            return false;
        m_taken = true;
    }
    m_lastHeardMs.store(steadyMs(), std::memory_order_relaxed);
    if (const std::optional<TransferFailure> failure = openPart()) {
        finish(*failure);
        return false;
    }
    if (!onResponse(response)) {
        finish(m_terminalError);
        return false;
    }
    return true;
}

void SegmentWorkerState::setRequest(const platform::RequestHandle &request)
{
    bool cancelled = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_request = request;
        cancelled = m_cancelled;
    }
    if (cancelled)
        request.cancel();
}

void SegmentWorkerState::run(std::function<void(std::optional<TransferFailure>)> completion)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_ran)
            return;
        m_ran = true;
        if (m_taken) {
            // The body comes with the probe's request: nothing to ask for.
            if (!m_finished) {
                m_completion = std::move(completion);
                return;
            }
            const std::optional<TransferFailure> outcome = m_takenOutcome.value_or(std::nullopt);
            lock.unlock();
            completion(outcome);
            return;
        }
        m_completion = std::move(completion);
        if (m_cancelled) {
            lock.unlock();
            finish(TransferFailure::cancelled());
            return;
        }
    }

    if (const std::optional<TransferFailure> failure = openPart()) {
        finish(*failure);
        return;
    }
    if (m_expectedThisRun == 0) {
        finish(std::nullopt); // complete on disk already
        return;
    }

    platform::HttpRequest request;
    request.url = url;
    request.inactivityTimeoutSeconds = inactivityTimeoutSeconds;
    request.receiveLimit = receiveLimit;
    request.headers = {{"Accept-Encoding", "identity"}};
    request.headers += extraHeaders;
    request.decodeContent = decodeContent && !useRange;
    if (useRange) {
        // Resuming: what is on disk is checked against the server's bytes before it is continued.
        // A short part borrows the end of the span before it.
        if (m_partSize > 0) {
            if (std::optional<QByteArray> tail = readPartTail(partPath, m_partSize, std::min(m_partSize, kResumeOverlapBytes)))
                m_overlap = *tail;
        }
        if (m_overlap.size() == m_partSize && m_overlap.size() < kResumeOverlapBytes && !heldBefore.isEmpty())
            m_overlap.prepend(heldBefore.right(kResumeOverlapBytes - m_overlap.size()));
    }
    if (useRange) {
        if (!lastByte()) {
            // An open-ended span cannot be asked for as a closed range without the file's size.
            finish(TransferError::invalidContentRange());
            return;
        }
        request.headers.append({"Range", "bytes=" + QByteArray::number(m_requestedStart - m_overlap.size()) + '-' + QByteArray::number(*lastByte())});
        if (etag)
            request.headers.append({"If-Range", etag->toUtf8()});
        else if (lastModified)
            request.headers.append({"If-Range", lastModified->toUtf8()});
    }

    m_requestStarted = std::chrono::steady_clock::now();
    const platform::RequestHandle handle = client->start(request, shared_from_this());
    bool cancelled = false;
    {
        std::lock_guard lock(m_mutex);
        m_request = handle;
        cancelled = m_cancelled;
    }
    if (cancelled)
        handle.cancel(); // the cancellation came while the request was being set up
}

bool SegmentWorkerState::shrinkTo(qint64 lastByte)
{
    std::lock_guard lock(m_positionMutex);
    if (m_nextByte > lastByte + 1 || (m_limit && *m_limit < lastByte))
        return false;
    m_limit = lastByte;
    return true;
}

void SegmentWorkerState::endAt(qint64 lastByte)
{
    std::lock_guard lock(m_positionMutex);
    m_limit = lastByte;
}

void SegmentWorkerState::cancel()
{
    platform::RequestHandle handle;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        handle = m_request;
    }
    handle.cancel();
}

std::optional<TransferFailure> SegmentWorkerState::judge(const platform::HttpResponse &response) const
{
    const int status = response.status;
    if (status < 200 || status > 299)
        return TransferFailure::rejectedStatus(status, RangeProbe::retryAfterSeconds(response));
    // A body the server compressed for the transfer never passes for ranges of the file, nor for
    // a file whose size the probe saw uncompressed. Otherwise, on its single connection, it is
    // decoded when the run asks, else kept as sent for the checksum to decide. A file that is
    // compressed in its own right (a .gz sent as gzip) is an ordinary answer.
    if (RangeProbe::isCompressedOnTheFly(response) && (useRange || (!decodeContent && totalBytes)))
        return TransferError::unexpectedEncoding();
    if (!useRange)
        return std::nullopt;
    if (status == 200)
        return TransferError::serverChanged(); // If-Range did not match: a whole, newer file
    if (status != 206)
        return TransferError::rejectedStatus(status);
    const auto contentRange = RangeProbe::header(QStringLiteral("Content-Range"), response);
    const auto start = RangeProbe::rangeStart(contentRange);
    const auto end = RangeProbe::rangeEnd(contentRange);
    const auto total = RangeProbe::totalFromContentRange(contentRange);
    if (start != m_requestedStart - m_overlap.size() || end != lastByte() || !total || (totalBytes && *total != *totalBytes))
        return TransferError::invalidContentRange();
    return std::nullopt;
}

bool SegmentWorkerState::onResponse(const platform::HttpResponse &response)
{
    m_responseSeen = true;
    m_lastHeardMs.store(steadyMs(), std::memory_order_relaxed);
    if (m_requestStarted != std::chrono::steady_clock::time_point{}) {
        const auto waited = std::chrono::steady_clock::now() - m_requestStarted;
        m_answeredAfterMs.store(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(),
                                std::memory_order_relaxed);
    }
    if (auto rejection = judge(response)) {
        qCDebug(lcEngine) << "span" << span.index << "answer refused, status" << response.status;
        m_terminalError = std::move(rejection);
        return false;
    }
    return true;
}

bool SegmentWorkerState::onData(const char *data, qint64 size)
{
    m_lastHeardMs.store(steadyMs(), std::memory_order_relaxed);
    if (m_overlapSeen < m_overlap.size()) {
        const qint64 compared = std::min(size, m_overlap.size() - m_overlapSeen);
        if (std::memcmp(data, m_overlap.constData() + m_overlapSeen, size_t(compared)) != 0) {
            // Never continued into a mixed file: this part is emptied, the run decides the rest.
            static_cast<void>(::ftruncate(m_fd, 0) == 0);
            m_terminalError = TransferError::resumedDataChanged();
            return false;
        }
        m_overlapSeen += compared;
        data += compared;
        size -= compared;
        if (m_overlapSeen == m_overlap.size() && onResumeMatched)
            std::exchange(onResumeMatched, nullptr)();
        if (size == 0)
            return true;
    }

    // The position moves under the lock, the disk is written after it: the main thread asking
    // for nextByte() never waits for a write.
    qint64 take = size;
    {
        std::lock_guard lock(m_positionMutex);
        if (m_limit)
            take = std::clamp<qint64>(*m_limit + 1 - m_nextByte, 0, size);
        m_nextByte += take;
        // The rest belongs to another span now.
        m_reachedLimit = m_limit && m_nextByte > *m_limit;
    }
    m_receivedThisRun += take;
    if (take > 0 && !append(data, take))
        return false;
    return !m_reachedLimit;
}

bool SegmentWorkerState::onTick()
{
    // A connection that goes quiet still gets its last bytes onto the disk: a kill then loses
    // at most what arrived in the last moments. The block is the network thread's alone.
    if (m_block.isEmpty() || std::chrono::steady_clock::now() - m_blockStarted < kLongestHold)
        return true;
    return flush();
}

bool SegmentWorkerState::append(const char *data, qint64 size)
{
    const auto now = std::chrono::steady_clock::now();
    // What would not fit goes out first: the block never grows past its size.
    if (!m_block.isEmpty() && m_block.size() + size > SegmentWorker::kWriteBlockBytes && !flush())
        return false;
    // A chunk at least as large as a block goes straight to the file.
    if (m_block.isEmpty() && size >= SegmentWorker::kWriteBlockBytes)
        return writeOut(data, size);
    if (m_block.isEmpty()) {
        m_blockStarted = now;
        if (m_block.capacity() < SegmentWorker::kWriteBlockBytes)
            m_block.reserve(SegmentWorker::kWriteBlockBytes);
    }
    m_block.append(data, size);
    // A slow connection still shows its progress a few times a second.
    if (m_block.size() < SegmentWorker::kWriteBlockBytes && now - m_blockStarted < kLongestHold)
        return true;
    return flush();
}

bool SegmentWorkerState::flush()
{
    if (m_block.isEmpty())
        return true;
    const bool written = writeOut(m_block.constData(), m_block.size());
    m_block.resize(0); // keeps its memory for the next block
    return written;
}

bool SegmentWorkerState::writeOut(const char *data, qint64 size)
{
    if (m_fd < 0)
        return true;
    qint64 written = 0;
    while (written < size) {
        const ssize_t n = ::write(m_fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // What was written is the span's own bytes and stays; its count was reported.
            m_terminalError = fileSystemFailure(FileOperation::Write, partPath, n < 0 ? errno : ENOSPC);
            return false;
        }
        written += n;
        // The counters tell what is in the part file: one report per block, not per chunk.
        if (onProgress)
            onProgress(n);
    }
    return true;
}

void SegmentWorkerState::onComplete(const std::optional<platform::HttpError> &error)
{
    // What arrived is the server's answer to exactly this request: it is kept however the
    // request ended.
    if (!m_terminalError)
        flush();
    if (m_terminalError)
        finish(m_terminalError);
    else if (m_reachedLimit)
        finish(std::nullopt);
    else if (error)
        finish(TransferFailure::fromHttpError(*error));
    else if (!m_responseSeen)
        finish(TransferError::noResponse());
    else if (!m_expectedThisRun || m_receivedThisRun == *m_expectedThisRun)
        finish(std::nullopt);
    else
        finish(TransferError::incompletePart()); // ended early, or sent more than asked
}

void SegmentWorkerState::finish(std::optional<TransferFailure> outcome)
{
    std::function<void(std::optional<TransferFailure>)> completion;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        completion = std::move(m_completion);
        m_completion = nullptr;
        m_request = {};
        if (!completion)
            m_takenOutcome = outcome; // for the run() still to come
    }
    closeFile();
    qCDebug(lcEngine) << "span" << span.index << (outcome ? "failed" : "complete") << "after" << m_receivedThisRun
                      << "bytes";
    if (completion)
        completion(std::move(outcome));
}

void SegmentWorkerState::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

SegmentWorker::SegmentWorker(platform::HttpClient &client, const QUrl &url, const ByteSpan &span, std::optional<qint64> totalBytes,
                             const QString &partPath, bool useRange, std::optional<QString> etag, std::optional<QString> lastModified,
                             std::function<void(qint64)> onProgress)
    : m_state(std::make_shared<SegmentWorkerState>())
{
    m_state->client = &client;
    m_state->url = url;
    m_state->span = span;
    m_state->totalBytes = totalBytes;
    m_state->partPath = partPath;
    m_state->useRange = useRange;
    m_state->etag = std::move(etag);
    m_state->lastModified = std::move(lastModified);
    m_state->onProgress = std::move(onProgress);
}

SegmentWorker::~SegmentWorker() = default;

void SegmentWorker::setInactivityTimeout(int seconds)
{
    m_state->inactivityTimeoutSeconds = seconds;
}

void SegmentWorker::setReceiveLimit(std::shared_ptr<platform::ReceiveLimit> limit)
{
    m_state->receiveLimit = std::move(limit);
}

void SegmentWorker::setExtraHeaders(const platform::HttpHeaders &headers)
{
    m_state->extraHeaders = headers;
}

void SegmentWorker::setDecodeContent(bool decode)
{
    m_state->decodeContent = decode;
}

void SegmentWorker::setHeldBefore(const QByteArray &bytes)
{
    m_state->heldBefore = bytes;
}

void SegmentWorker::setOnResumeMatched(std::function<void()> matched)
{
    m_state->onResumeMatched = std::move(matched);
}

void SegmentWorker::endAt(qint64 lastByte)
{
    m_state->endAt(lastByte);
}

bool SegmentWorker::shrinkTo(qint64 lastByte)
{
    return m_state->shrinkTo(lastByte);
}

qint64 SegmentWorker::nextByte() const
{
    return m_state->nextByte();
}

std::optional<qint64> SegmentWorker::millisecondsToAnswer() const
{
    return m_state->millisecondsToAnswer();
}

qint64 SegmentWorker::millisecondsSilent() const
{
    return m_state->millisecondsSilent();
}

void SegmentWorker::run(std::function<void(std::optional<TransferFailure>)> completion)
{
    m_state->run(std::move(completion));
}

void SegmentWorker::cancel()
{
    m_state->cancel();
}

std::shared_ptr<AnswerTaker> SegmentWorker::answerTaker() const
{
    return m_state;
}

} // namespace pelumbra
