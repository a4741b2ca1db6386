#pragma once

#include "engine/transferfailure.h"
#include "model/bytespan.h"
#include "platform/httpclient.h"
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

// Takes over the body of a request started elsewhere (see SegmentWorker::answerTaker). Its
// handler calls are those of platform::HttpHandler, made by the request's own handler.
class AnswerTaker : public platform::HttpHandler
{
public:
    // On the network thread, with the final answer: true when the body is taken from now on;
    // false, with nothing touched, when the worker was cancelled or its part file cannot be made.
    virtual bool take(const platform::HttpResponse &response) = 0;
    // The request whose answer may be taken, so that a cancellation stops it.
    virtual void setRequest(const platform::RequestHandle &request) = 0;
};

// Brings one span's part file up to date: asks the server for exactly the bytes the part file
// is missing, accepts only the answer that matches the request and the file's validators, and
// appends the body to the part file in large blocks (what was received but not yet written is
// written when the request ends, however it ends). One worker per span and attempt.
class SegmentWorker
{
public:
    static constexpr int kInactivityTimeoutSeconds = 60;

    // `onProgress` is told the length of every block written into the part file (a few a second
    // for a slow connection, one per 128 KiB for a fast one), on the network thread.
    // `useRange` implies a known `totalBytes` when the span is open-ended.
    // `client` outlives the worker.
    SegmentWorker(platform::HttpClient &client, const QUrl &url, const ByteSpan &span, std::optional<qint64> totalBytes, const QString &partPath,
                  bool useRange, std::optional<QString> etag, std::optional<QString> lastModified,
                  std::function<void(qint64)> onProgress);
    ~SegmentWorker();

    void setInactivityTimeout(int seconds);
    // The connection's receive limit, which its owner may change while it runs (before run()).
    void setReceiveLimit(std::shared_ptr<platform::ReceiveLimit> limit);
    // Header fields sent as well (the site's referrer, user agent and cookies); before run.
    void setExtraHeaders(const platform::HttpHeaders &headers);
    // Decode a body the server compresses (single-connection transfers without ranges only).
    void setDecodeContent(bool decode);
    // The bytes of the file just before the span, as held on disk (the end of the span before
    // it); before run. A resume whose own part holds less than kResumeOverlapBytes starts its
    // request that much earlier and compares them too, so a span with an empty part is checked.
    void setHeldBefore(const QByteArray &bytes);
    // Called once, on the network thread, when the server's bytes matched every held byte the
    // request asked for again: the file on the server is still the one on disk. Before run.
    void setOnResumeMatched(std::function<void()> matched);

    // Calls `completion` exactly once: no failure when the span is complete on disk. It runs on
    // the network thread, or on the calling thread when the run ends without a request (a
    // failed preparation, a span already complete, a cancellation that came first).
    // One call per worker.
    void run(std::function<void(std::optional<TransferFailure>)> completion);

    // Thread-safe, before, during or after the run. A run not started yet ends at once with a
    // cancellation and touches nothing; a running request stops at once.
    void cancel();

    // What the probe hands a worker for a span without ranges: the probe's answer, when it is
    // the whole file, becomes this worker's request, so the file is not asked for a second time
    // (a link that answers only once would refuse it). run() then asks for nothing and
    // completes when that body ends.
    std::shared_ptr<class AnswerTaker> answerTaker() const;

    // Thread-safe, once the run has begun: the span now ends at `lastByte` (the back of it went
    // to another span). Refused, with nothing changed, when the bytes received already reach
    // past it. The worker completes without a failure once its part holds the shortened span.
    bool shrinkTo(qint64 lastByte);
    // Thread-safe: like shrinkTo, also where more was received already (a taken answer that
    // ran on before its span was planned). Bytes past `lastByte` that reached the part file
    // stay there; whoever counts the part file counts it only up to its span.
    void endAt(qint64 lastByte);
    // Thread-safe, once the run has begun: the offset in the remote file of the next byte this
    // worker receives (received bytes may still wait in its block buffer).
    qint64 nextByte() const;
    // Thread-safe: how long this worker's own request waited for its answer (connection,
    // TLS and the server's first reply); absent until answered, and for a taken answer.
    std::optional<qint64> millisecondsToAnswer() const;
    // Thread-safe: how long the connection has sent nothing, counted from its last byte or, before
    // the first, from its answer; 0 until the server answered.
    qint64 millisecondsSilent() const;

    // A resume asks again for this many bytes before the end of the part file (at most what it
    // holds) and compares them: large enough to catch a rebuilt file, small enough to cost
    // nothing next to a span.
    static constexpr qint64 kResumeOverlapBytes = 64 * 1024;
    // Size of the blocks written into the part file: as large as libcurl's receive buffer, so
    // that a full read goes to the file without a copy, and small enough that eight
    // connections hold little memory.
    static constexpr qint64 kWriteBlockBytes = qint64(128) << 10;

private:
    std::shared_ptr<SegmentWorkerState> m_state;
};

} // namespace pelumbra
