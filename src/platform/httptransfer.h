#pragma once

#include "platform/httptypes.h"
#include "platform/receivelimit.h"

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>

namespace pelumbra::platform {

// One request's easy handle and its callbacks. Everything but `cancelRequested` belongs to the
// network thread.
class HttpTransfer
{
public:
    HttpTransfer(HttpRequest request, std::shared_ptr<HttpHandler> handler);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    // Creates and configures the easy handle; the error when libcurl refuses the request.
    std::optional<HttpError> setUp();
    CURL *easy() const { return m_easy; }

    // Delivers the outcome to the handler once and lets go of it.
    void complete(const std::optional<HttpError> &error);
    // The outcome of a transfer libcurl has finished with `code`.
    void completeWith(CURLcode code);
    // The handler's tick, once its answer is being received; false when it stopped the request.
    bool tick();

    // Until when the receive limit holds the request back (libcurl has paused it); none while
    // it receives.
    std::optional<ReceiveLimit::Clock::time_point> heldUntil() const { return m_heldUntil; }
    // Lets a held request receive again; false when the kept chunk ended it (its handler
    // stopped it): the request is then the loop's to stop.
    bool release();
    // Called on the network thread each time the limit starts holding the request.
    void setWhenHeld(std::function<void()> whenHeld) { m_whenHeld = std::move(whenHeld); }

    static HttpError cancellation();

    std::atomic<bool> cancelRequested{false};

private:
    static size_t headerCallback(char *buffer, size_t size, size_t count, void *self);
    static size_t writeCallback(char *buffer, size_t size, size_t count, void *self);
    // True when the limit holds the chunk back: it is then kept by libcurl for later.
    bool holdBack(qint64 length);
    void setUpOptions();
    size_t onHeaderLine(const char *buffer, size_t length);
    bool isFollowedRedirect() const;
    HttpError failure(CURLcode code) const;

    HttpRequest m_request;
    std::shared_ptr<HttpHandler> m_handler;
    CURL *m_easy = nullptr;
    curl_slist *m_headerList = nullptr;
    QByteArray m_url;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    // Transfer options: libcurl keeps pointers to these strings for the handle's life.
    QByteArray m_proxy;
    QByteArray m_proxyUser;
    QByteArray m_proxyPassword;
    QByteArray m_caFile;
    QByteArray m_caDirectory;
    std::optional<ReceiveLimit::Clock::time_point> m_heldUntil;
    std::function<void()> m_whenHeld;
    HttpResponse m_pending;
    bool m_responseDelivered = false;
    bool m_stoppedByHandler = false;
    bool m_completed = false;
};

} // namespace pelumbra::platform
