#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include "platform/proxysettings.h"
#include "platform/receivelimit.h"
#include "platform/tlstrust.h"

#include <memory>
#include <optional>

namespace pelumbra::platform {

// Header fields in the order they were sent or received; names keep their letter case.
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QUrl url;
    HttpHeaders headers;
    // The request fails when less than one byte arrives during this many seconds.
    int inactivityTimeoutSeconds = 60;
    int connectTimeoutSeconds = 30;

    // Transfer options. Absent ones take the client's (HttpClient::setProxy / setTrust), whose
    // defaults are the environment's proxies, the system's authorities plus those
    // CURL_CA_BUNDLE / SSL_CERT_FILE / SSL_CERT_DIR name, and no speed limit.
    std::optional<ProxySettings> proxy;
    std::optional<TlsTrust> trust;              // absent everywhere: TlsTrust::resolve({}) when the request starts
    std::shared_ptr<ReceiveLimit> receiveLimit; // absent: none
    // Decode a body the server compressed (Content-Encoding gzip or deflate) although the
    // request asked for it as it is; off, the body is delivered exactly as sent.
    bool decodeContent = false;
};

// The final response of a request, after every redirect was followed.
struct HttpResponse
{
    int status = 0;
    HttpHeaders headers;
    // The body length the response announces; -1 when it announces none (chunked, close-delimited).
    qint64 expectedLength = -1;
    QUrl finalUrl;
};

// Why a request ended without success: cancelled (by its caller, by a handler that declined the
// response or stopped the body, or by the client's shutdown), or the platform's own reason with
// libcurl's text. It carries no interface text: it is made on the network thread.
// libcurl's result code of a refused server certificate (CURLE_PEER_FAILED_VERIFICATION).
inline constexpr int kCurlPeerFailedVerification = 60;
// libcurl's result codes of a connection that failed on the way, which a new attempt may get
// past: refused (CURLE_COULDNT_CONNECT), cut short (CURLE_PARTIAL_FILE), silent for too long
// (CURLE_OPERATION_TIMEDOUT), closed without an answer (CURLE_GOT_NOTHING), reset while sending or
// receiving (CURLE_SEND_ERROR, CURLE_RECV_ERROR), a broken HTTP/2 stream (CURLE_HTTP2,
// CURLE_HTTP2_STREAM).
inline constexpr int kCurlCouldNotConnect = 7;
inline constexpr int kCurlHttp2 = 16;
inline constexpr int kCurlPartialFile = 18;
inline constexpr int kCurlTimedOut = 28;
inline constexpr int kCurlGotNothing = 52;
inline constexpr int kCurlSendError = 55;
inline constexpr int kCurlReceiveError = 56;
inline constexpr int kCurlHttp2Stream = 92;

struct HttpError
{
    enum class Kind { Cancelled,
                      Failed };
    Kind kind = Kind::Failed;
    QString detail; // libcurl's text of a failure, empty for a cancellation
    int code = 0;   // the libcurl result code, 0 for a cancellation

    bool isCancellation() const { return kind == Kind::Cancelled; }
};

// What a request tells its caller. All three are called on the network thread, one at a time
// and in this order: onResponse once (unless the request fails before a final response),
// onData for each body chunk, onComplete exactly once.
class HttpHandler
{
public:
    virtual ~HttpHandler() = default;
    // Return false to cancel before any body byte is delivered.
    virtual bool onResponse(const HttpResponse &response) = 0;
    // The view is valid during the call only. Return false to stop the request.
    virtual bool onData(const char *data, qint64 size) = 0;
    virtual void onComplete(const std::optional<HttpError> &error) = 0;
    // Called about every kTickMilliseconds while the body runs, whether or not bytes arrive, so
    // that a handler holding received bytes can write them out when its connection goes quiet.
    // Return false to stop the request.
    virtual bool onTick() { return true; }
    static constexpr int kTickMilliseconds = 100;
    // The receive limit holds back bytes that arrived: the connection is not silent. Called when
    // the limit starts holding and with every tick while it holds.
    virtual void onHeldByLimit() {}
};

} // namespace pelumbra::platform
