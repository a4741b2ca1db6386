#pragma once

#include "platform/httptypes.h"

#include <memory>
#include <mutex>

namespace pelumbra::platform {

class HttpTransfer;
class NetworkLoop;

// A started request, as seen by its caller. Copies refer to the same request; dropping every
// copy does not stop the request (the client keeps its handler until completion).
class RequestHandle
{
public:
    RequestHandle() = default;

    // Thread-safe. Ends the request at once with a cancellation, also on a stalled connection.
    // No effect once the request has completed, or on an empty handle; safe after the client
    // has shut down.
    void cancel() const;
    bool isValid() const { return bool(m_transfer); }

private:
    friend class HttpClient;
    RequestHandle(std::shared_ptr<NetworkLoop> loop, std::shared_ptr<HttpTransfer> transfer)
        : m_loop(std::move(loop)), m_transfer(std::move(transfer))
    {
    }
    std::shared_ptr<NetworkLoop> m_loop;
    std::shared_ptr<HttpTransfer> m_transfer;
};

// The program's HTTP client, owned by the application's services: every request is a GET over
// a connection of its own while it runs (never shared; one that ended cleanly may carry the next
// request to the same server), driven by one network thread that the client owns. Redirects are followed to http and https only, TLS is always verified, the body
// is delivered exactly as sent (decoded only when the request asks), and proxies come from the
// usual environment variables. Shut it down (or destroy it) before the application object goes.
class HttpClient
{
public:
    HttpClient();
    ~HttpClient(); // shuts down
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // The handler is called on the network thread and kept alive until its onComplete returned.
    // After shutdown the request completes at once, on the calling thread, with a cancellation.
    RequestHandle start(HttpRequest request, std::shared_ptr<HttpHandler> handler);

    // Cancels every request (their handlers complete with a cancellation on the network
    // thread) and joins the network thread. Idempotent; later requests are cancelled at once.
    void shutdown();

    // The proxy and the trusted authorities of every request started from now on that names
    // none of its own (the settings, pelumbra-cli's --proxy and --ca-certificate). Thread-safe.
    void setProxy(const ProxySettings &proxy);
    ProxySettings proxy() const;
    // Absent: the system's authorities and those the environment names, read per request.
    void setTrust(const std::optional<TlsTrust> &trust);

    // "Pelumbra/<version>", sent with every request.
    static QByteArray userAgent();

private:
    std::shared_ptr<NetworkLoop> m_loop;
    mutable std::mutex m_optionsMutex; // guards the two members below
    ProxySettings m_proxy;
    std::optional<TlsTrust> m_trust;
};

} // namespace pelumbra::platform
