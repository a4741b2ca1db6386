#pragma once

#include "platform/httptypes.h"

#include <memory>

namespace pelumbra::platform {

class HttpTransfer;

// A started request, as seen by its caller. Copies refer to the same request; dropping every
// copy does not stop the request (the client keeps its handler until completion).
class RequestHandle
{
public:
    RequestHandle() = default;

    // Thread-safe. Ends the request at once with a cancellation error, also on a stalled
    // connection. No effect once the request has completed, or on an empty handle.
    void cancel() const;
    bool isValid() const { return bool(m_transfer); }

private:
    friend class HttpClient;
    explicit RequestHandle(std::shared_ptr<HttpTransfer> transfer) : m_transfer(std::move(transfer)) {}
    std::shared_ptr<HttpTransfer> m_transfer;
};

// The program's one HTTP client. Every request is a GET over a connection of its own (never
// reused, never shared), driven by a single network thread that lives for the process.
// Redirects are followed to http and https only, TLS is always verified, the body is delivered
// exactly as sent (never decoded), and proxies come from the usual environment variables.
class HttpClient
{
public:
    // The handler is called on the network thread and kept alive until its onComplete returned.
    static RequestHandle start(HttpRequest request, std::shared_ptr<HttpHandler> handler);

    // "Pelumbra/<version>", sent with every request.
    static QByteArray userAgent();
};

} // namespace pelumbra::platform
