#include "platform/httptransfer.h"

#include "platform/httpclient.h"
#include "platform/logging.h"

#include <algorithm>

namespace pelumbra::platform {

namespace {

// A fast download then arrives in large chunks instead of thousands of small ones; eight
// connections still hold only a MiB of buffers.
constexpr long kReceiveBufferSize = 128 * 1024;
constexpr long kMaximumRedirects = 20;
constexpr long kLimitedReceiveBufferSize = 16 * 1024;
constexpr long kMinimumLimitedBufferSize = 1024;

QByteArray headerValue(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool hasHeader(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The announced body length: a plain decimal Content-Length, unless the body is chunked.
qint64 expectedLength(const HttpHeaders &headers)
{
    if (headerValue(headers, "Transfer-Encoding").toLower().contains("chunked"))
        return -1;
    const QByteArray text = headerValue(headers, "Content-Length").trimmed();
    if (text.isEmpty())
        return -1;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
    }
    bool ok = false;
    const qint64 length = text.toLongLong(&ok);
    return ok ? length : -1;
}

} // namespace

HttpTransfer::HttpTransfer(HttpRequest request, std::shared_ptr<HttpHandler> handler)
    : m_request(std::move(request)), m_handler(std::move(handler))
{
}

HttpTransfer::~HttpTransfer()
{
    if (m_easy)
        curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headerList);
}

std::optional<HttpError> HttpTransfer::setUp()
{
    m_easy = curl_easy_init();
    if (!m_easy)
        return failure(CURLE_FAILED_INIT);
    m_url = m_request.url.toEncoded();
    // libcurl takes "Name:" as "leave that field out" and "Name;" as the field with no value.
    for (const auto &[name, value] : m_request.headers)
        m_headerList = curl_slist_append(m_headerList, (value.isEmpty() ? name + ';' : name + ": " + value).constData());
    const QByteArray agent = HttpClient::userAgent();

    CURL *e = m_easy;
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // A request never shares its connection with another running one. One that ended cleanly
    // leaves its connection to the next request to the same server: a span that takes over the
    // back of another goes on over the connection that just got free, warm already (no new
    // handshake, the same path through the network). libcurl closes a connection whose answer
    // was cut off, overlong or cancelled instead of keeping it.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_request.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(m_request.inactivityTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // CURLOPT_ACCEPT_ENCODING stays unset unless asked: the body is stored exactly as the server
    // sends it. Set (to what the request's own header says), libcurl decodes a compressed body.
    if (m_request.decodeContent)
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headerList);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::headerCallback);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::writeCallback);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    setUpOptions();
    const CURLcode code = curl_easy_setopt(e, CURLOPT_URL, m_url.constData());
    if (code != CURLE_OK)
        return failure(code);
    qCDebug(lcHttp) << "GET" << loggableUrl(m_request.url) << m_request.headers.size() << "extra headers";
    return std::nullopt;
}

void HttpTransfer::setUpOptions()
{
    CURL *e = m_easy;
    const CurlProxyOptions proxy = CurlProxyOptions::from(m_request.proxy.value_or(ProxySettings()));
    if (proxy.setProxy) {
        m_proxy = proxy.proxy;
        curl_easy_setopt(e, CURLOPT_PROXY, m_proxy.constData());
        if (proxy.ignoreNoProxy)
            curl_easy_setopt(e, CURLOPT_NOPROXY, "");
        if (!proxy.user.isEmpty()) {
            m_proxyUser = proxy.user;
            m_proxyPassword = proxy.password;
            curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, m_proxyUser.constData());
            curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, m_proxyPassword.constData());
        }
    }
    const TlsTrust trust = m_request.trust.value_or(TlsTrust::resolve(QString()));
    if (!trust.caFile.isEmpty()) {
        m_caFile = trust.caFile.toLocal8Bit();
        curl_easy_setopt(e, CURLOPT_CAINFO, m_caFile.constData());
    }
    if (!trust.caDirectory.isEmpty()) {
        m_caDirectory = trust.caDirectory.toLocal8Bit();
        curl_easy_setopt(e, CURLOPT_CAPATH, m_caDirectory.constData());
    }
    if (m_request.receiveLimit) {
        // libcurl hands over at most a buffer per call: a small one keeps each chunk to about a
        // tenth of a second's worth at the limit that holds when the request starts, so a held
        // connection receives in small steps instead of bursts. The limit may change later;
        // the buffer stays.
        const qint64 rate = m_request.receiveLimit->tightestRate();
        const long buffer = rate > 0 ? long(std::clamp<qint64>(rate / 10, kMinimumLimitedBufferSize, kLimitedReceiveBufferSize))
                                     : kLimitedReceiveBufferSize;
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, buffer);
    }
}

bool HttpTransfer::holdBack(qint64 length)
{
    const auto now = ReceiveLimit::Clock::now();
    const ReceiveLimit::Clock::duration wait = m_request.receiveLimit->waitBefore(now);
    if (wait > ReceiveLimit::Clock::duration::zero()) {
        // libcurl keeps the chunk and stops reading the connection until the loop lets it go on.
        m_heldUntil = now + wait;
        if (m_whenHeld)
            m_whenHeld();
        if (m_handler)
            m_handler->onHeldByLimit();
        return true;
    }
    m_request.receiveLimit->spend(length, now);
    return false;
}

bool HttpTransfer::release()
{
    if (!m_heldUntil || !m_easy)
        return true;
    m_heldUntil.reset();
    // libcurl hands the kept chunk to the write callback from within this call, which may hold
    // the request back again, or stop it (a span that reached its end).
    const CURLcode code = curl_easy_pause(m_easy, CURLPAUSE_CONT);
    return code == CURLE_OK && !m_stoppedByHandler;
}

void HttpTransfer::complete(const std::optional<HttpError> &error)
{
    if (m_completed)
        return;
    m_completed = true;
    // The handle is out of the multi loop by now: let its connection go at once.
    if (m_easy)
        curl_easy_cleanup(m_easy);
    m_easy = nullptr;
    const std::shared_ptr<HttpHandler> handler = std::move(m_handler);
    if (handler)
        handler->onComplete(error);
}

void HttpTransfer::completeWith(CURLcode code)
{
    qCDebug(lcHttp) << "ended" << loggableUrl(m_request.url) << curl_easy_strerror(code);
    if (code == CURLE_OK)
        complete(std::nullopt);
    else if (m_stoppedByHandler || cancelRequested.load())
        complete(cancellation());
    else
        complete(failure(code));
}

bool HttpTransfer::tick()
{
    if (m_completed || !m_responseDelivered || !m_handler || m_stoppedByHandler)
        return true;
    if (m_heldUntil)
        m_handler->onHeldByLimit();
    if (m_handler->onTick())
        return true;
    m_stoppedByHandler = true;
    return false;
}

HttpError HttpTransfer::cancellation()
{
    return HttpError{HttpError::Kind::Cancelled, QString(), 0};
}

static_assert(kCurlPeerFailedVerification == CURLE_PEER_FAILED_VERIFICATION);
static_assert(kCurlCouldNotConnect == CURLE_COULDNT_CONNECT && kCurlHttp2 == CURLE_HTTP2
              && kCurlPartialFile == CURLE_PARTIAL_FILE && kCurlTimedOut == CURLE_OPERATION_TIMEDOUT
              && kCurlGotNothing == CURLE_GOT_NOTHING && kCurlSendError == CURLE_SEND_ERROR
              && kCurlReceiveError == CURLE_RECV_ERROR && kCurlHttp2Stream == CURLE_HTTP2_STREAM);

HttpError HttpTransfer::failure(CURLcode code) const
{
    // A certificate failure keeps libcurl's own detail: its sentence is composed on the main
    // thread, where the failure is shown (TransferFailure::message).
    if (code == CURLE_PEER_FAILED_VERIFICATION)
        return HttpError{HttpError::Kind::Failed, QString::fromUtf8(m_errorBuffer), int(code)};
    // libcurl's summary, with the detail of this very failure (host, port, certificate, time).
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = QString::fromUtf8(m_errorBuffer).trimmed();
    if (detail.contains(text))
        text = detail;
    else if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return HttpError{HttpError::Kind::Failed, text, int(code)};
}

size_t HttpTransfer::headerCallback(char *buffer, size_t size, size_t count, void *self)
{
    return static_cast<HttpTransfer *>(self)->onHeaderLine(buffer, size * count);
}

size_t HttpTransfer::writeCallback(char *buffer, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<HttpTransfer *>(self);
    const size_t length = size * count;
    if (transfer->cancelRequested.load() || transfer->m_stoppedByHandler)
        return CURL_WRITEFUNC_ERROR;
    // The body of a redirect that is being followed is not the caller's.
    if (!transfer->m_responseDelivered)
        return length;
    if (length == 0)
        return 0;
    if (transfer->m_request.receiveLimit && transfer->holdBack(qint64(length)))
        return CURL_WRITEFUNC_PAUSE;
    if (!transfer->m_handler->onData(buffer, qint64(length))) {
        transfer->m_stoppedByHandler = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return length;
}

size_t HttpTransfer::onHeaderLine(const char *buffer, size_t length)
{
    if (cancelRequested.load())
        return 0;
    if (m_responseDelivered)
        return length; // trailers
    QByteArray line(buffer, qsizetype(length));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);

    if (line.startsWith("HTTP/")) {
        // A new response begins (after a 1xx or a followed redirect): only the last one counts.
        m_pending = HttpResponse();
        const QList<QByteArray> parts = line.split(' ');
        m_pending.status = parts.size() > 1 ? parts.at(1).toInt() : 0;
    } else if (line.isEmpty()) {
        if (m_pending.status < 200 || isFollowedRedirect())
            return length;
        m_pending.expectedLength = expectedLength(m_pending.headers);
        char *effective = nullptr;
        curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &effective);
        m_pending.finalUrl = effective ? QUrl::fromEncoded(effective) : m_request.url;
        m_responseDelivered = true;
        if (!m_handler->onResponse(m_pending)) {
            m_stoppedByHandler = true;
            return 0;
        }
    } else if ((line.startsWith(' ') || line.startsWith('\t')) && !m_pending.headers.isEmpty()) {
        m_pending.headers.last().second += ' ' + line.trimmed();
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            m_pending.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return length;
}

bool HttpTransfer::isFollowedRedirect() const
{
    return m_pending.status >= 300 && m_pending.status < 400 && m_pending.status != 304
        && hasHeader(m_pending.headers, "Location");
}

} // namespace pelumbra::platform
