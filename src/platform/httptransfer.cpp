#include "platform/httptransfer.h"

#include "platform/httpclient.h"
#include "platform/logging.h"

namespace pelumbra::platform {

namespace {

// A fast loopback download then arrives in a few large chunks instead of thousands of small ones.
constexpr long kReceiveBufferSize = 256 * 1024;
constexpr long kMaximumRedirects = 20;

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
    : m_request(std::move(request))
    , m_handler(std::move(handler))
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
    for (const auto &[name, value] : m_request.headers)
        m_headerList = curl_slist_append(m_headerList, (name + ": " + value).constData());
    const QByteArray agent = HttpClient::userAgent();

    CURL *e = m_easy;
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Each request has a connection of its own: never taken from or left to another one.
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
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
    // CURLOPT_ACCEPT_ENCODING stays unset: the body is stored exactly as the server sends it.
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headerList);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::headerCallback);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::writeCallback);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    const CURLcode code = curl_easy_setopt(e, CURLOPT_URL, m_url.constData());
    if (code != CURLE_OK)
        return failure(code);
    qCDebug(lcHttp) << "GET" << loggableUrl(m_request.url) << m_request.headers.size() << "extra headers";
    return std::nullopt;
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

HttpError HttpTransfer::cancellation()
{
    return HttpError { HttpError::Kind::Cancelled, QString(), 0 };
}

HttpError HttpTransfer::failure(CURLcode code) const
{
    // libcurl's summary, with the detail of this very failure (host, port, certificate, time).
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = QString::fromUtf8(m_errorBuffer).trimmed();
    if (detail.contains(text))
        text = detail;
    else if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return HttpError { HttpError::Kind::Failed, text, int(code) };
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
            m_pending.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
    }
    return length;
}

bool HttpTransfer::isFollowedRedirect() const
{
    return m_pending.status >= 300 && m_pending.status < 400 && m_pending.status != 304
        && hasHeader(m_pending.headers, "Location");
}

} // namespace pelumbra::platform
