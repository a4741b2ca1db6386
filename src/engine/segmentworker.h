#pragma once

#include "engine/transferfailure.h"
#include "model/bytespan.h"
#include "platform/httptypes.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace pelumbra {

namespace platform {
class HttpClient;
class ReceiveLimit;
} // namespace platform

class SegmentWorkerState;

// Brings one span's part file up to date: asks the server for exactly the bytes the part file
// is missing, accepts only the answer that matches the request and the file's validators, and
// appends the body straight to the part file. One worker per span and run.
class SegmentWorker
{
public:
    static constexpr int kInactivityTimeoutSeconds = 60;

    // `onProgress` is told the length of every chunk written, on the network thread.
    // `useRange` implies a known `totalBytes` when the span is open-ended.
    // `client` outlives the worker.
    SegmentWorker(platform::HttpClient &client, const QUrl &url, const ByteSpan &span, std::optional<qint64> totalBytes, const QString &partPath,
        bool useRange, std::optional<QString> etag, std::optional<QString> lastModified,
        std::function<void(qint64)> onProgress);
    ~SegmentWorker();

    void setInactivityTimeout(int seconds);
    // The connection's receive limit, which its owner may change while it runs (before run()).
    void setReceiveLimit(std::shared_ptr<const platform::ReceiveLimit> limit);
    // Header fields sent as well (the site's referrer, user agent and cookies); before run.
    void setExtraHeaders(const platform::HttpHeaders &headers);

    // Calls `completion` exactly once: no failure when the span is complete on disk. It runs on
    // the network thread, or on the calling thread when the run ends without a request (a
    // failed preparation, a span already complete, a cancellation that came first).
    // One call per worker.
    void run(std::function<void(std::optional<TransferFailure>)> completion);

    // Thread-safe, before, during or after the run. A run not started yet ends at once with a
    // cancellation and touches nothing; a running request stops at once.
    void cancel();

private:
    std::shared_ptr<SegmentWorkerState> m_state;
};

} // namespace pelumbra
