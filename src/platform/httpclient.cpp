#include "platform/httpclient.h"

#include "platform/httptransfer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace pelumbra::platform {

// The network thread: one curl_multi loop that drives every request of one client. Other
// threads only queue commands and wake it; all easy handles are touched on this thread alone.
class NetworkLoop
{
public:
    NetworkLoop()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
        // Every request runs on a TCP connection of its own, whatever the server speaks: HTTP/2
        // streams multiplexed on one connection would share its window and whatever paces it,
        // and the spans of a download would be one connection again.
        curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, long(CURLPIPE_NOTHING));
        m_thread = std::thread([this] { run(); });
    }

    ~NetworkLoop()
    {
        shutdown();
        curl_multi_cleanup(m_multi);
    }

    // False once the loop has stopped: the transfer is then the caller's to complete.
    bool add(std::shared_ptr<HttpTransfer> transfer) { return post({Command::Add, std::move(transfer)}); }

    void cancel(std::shared_ptr<HttpTransfer> transfer)
    {
        transfer->cancelRequested.store(true);
        post({Command::Cancel, std::move(transfer)});
    }

    // Every request still queued or running completes with a cancellation on the network
    // thread, which then ends; the caller waits for it.
    void shutdown()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    struct Command
    {
        enum Kind { Add,
                    Cancel } kind;
        std::shared_ptr<HttpTransfer> transfer;
    };

    bool post(Command command)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return false;
            m_commands.push_back(std::move(command));
        }
        curl_multi_wakeup(m_multi);
        return true;
    }

    void run()
    {
        std::vector<Command> commands;
        for (;;) {
            bool stopping = false;
            {
                std::lock_guard lock(m_mutex);
                stopping = m_stopping;
                commands.swap(m_commands);
            }
            if (stopping) {
                cancelEverything(commands);
                return;
            }
            for (Command &command : commands)
                command.kind == Command::Add ? start(command.transfer) : stop(command.transfer);
            commands.clear();

            releaseHeld();
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg *message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                const CURLcode code = message->data.result;
                const auto found = m_active.find(message->easy_handle);
                if (found == m_active.end())
                    continue;
                const std::shared_ptr<HttpTransfer> transfer = found->second;
                curl_multi_remove_handle(m_multi, message->easy_handle);
                m_active.erase(found);
                transfer->completeWith(code);
            }

            tickIfDue();

            long timeout = -1;
            curl_multi_timeout(m_multi, &timeout);
            const long longestWait = m_active.empty() ? 1000 : HttpHandler::kTickMilliseconds;
            if (timeout < 0 || timeout > longestWait)
                timeout = longestWait;
            if (const auto wake = nextRelease()) {
                const auto untilWake = std::chrono::ceil<std::chrono::milliseconds>(*wake - std::chrono::steady_clock::now());
                timeout = std::clamp<long>(long(untilWake.count()), 0, timeout);
            }
            curl_multi_poll(m_multi, nullptr, 0, int(timeout), nullptr);
        }
    }

    // Every running request's handler hears the clock about every kTickMilliseconds, also
    // while its connection is silent; one that declines ends with a cancellation.
    void tickIfDue()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastTick < std::chrono::milliseconds(HttpHandler::kTickMilliseconds))
            return;
        m_lastTick = now;
        std::vector<std::shared_ptr<HttpTransfer>> declined;
        for (const auto &[easy, transfer] : m_active) {
            if (!transfer->tick())
                declined.push_back(transfer);
        }
        for (const std::shared_ptr<HttpTransfer> &transfer : declined)
            stop(transfer);
    }

    // Held requests go on in the order the limit held them, so connections that share a limit
    // take turns.
    void releaseHeld()
    {
        const auto now = std::chrono::steady_clock::now();
        std::deque<CURL *> waiting;
        waiting.swap(m_held);
        for (CURL *easy : waiting) {
            const auto found = m_active.find(easy);
            if (found == m_active.end() || !found->second->heldUntil())
                continue; // ended meanwhile
            if (*found->second->heldUntil() > now)
                m_held.push_back(easy);
            else if (const std::shared_ptr<HttpTransfer> transfer = found->second; !transfer->release())
                stop(transfer); // may hold it again, at the back, or end it
        }
    }

    std::optional<std::chrono::steady_clock::time_point> nextRelease() const
    {
        std::optional<std::chrono::steady_clock::time_point> next;
        for (CURL *easy : m_held) {
            const auto found = m_active.find(easy);
            if (found == m_active.end())
                continue;
            if (const auto until = found->second->heldUntil(); until && (!next || *until < *next))
                next = until;
        }
        return next;
    }

    void cancelEverything(std::vector<Command> &commands)
    {
        for (Command &command : commands) {
            if (command.kind == Command::Add)
                command.transfer->complete(HttpTransfer::cancellation());
        }
        commands.clear();
        const auto active = std::move(m_active);
        m_active.clear();
        for (const auto &[easy, transfer] : active) {
            curl_multi_remove_handle(m_multi, easy);
            transfer->complete(HttpTransfer::cancellation());
        }
    }

    void start(const std::shared_ptr<HttpTransfer> &transfer)
    {
        if (transfer->cancelRequested.load()) {
            transfer->complete(HttpTransfer::cancellation());
            return;
        }
        if (const auto error = transfer->setUp()) {
            transfer->complete(error);
            return;
        }
        m_active.emplace(transfer->easy(), transfer);
        transfer->setWhenHeld([this, easy = transfer->easy()] { m_held.push_back(easy); });
        curl_multi_add_handle(m_multi, transfer->easy());
    }

    // A cancelled request completes at once, whatever its connection is doing.
    void stop(const std::shared_ptr<HttpTransfer> &transfer)
    {
        const auto found = m_active.find(transfer->easy());
        if (found == m_active.end() || found->second != transfer)
            return;
        curl_multi_remove_handle(m_multi, transfer->easy());
        m_active.erase(found);
        transfer->complete(HttpTransfer::cancellation());
    }

    CURLM *m_multi = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Command> m_commands;                                    // guarded by m_mutex
    bool m_stopping = false;                                            // guarded by m_mutex
    std::unordered_map<CURL *, std::shared_ptr<HttpTransfer>> m_active; // network thread only
    std::chrono::steady_clock::time_point m_lastTick;                   // network thread only
    std::deque<CURL *> m_held;                                          // network thread only
};

void RequestHandle::cancel() const
{
    if (m_loop && m_transfer)
        m_loop->cancel(m_transfer);
}

HttpClient::HttpClient() : m_loop(std::make_shared<NetworkLoop>()) {}

HttpClient::~HttpClient()
{
    shutdown();
}

RequestHandle HttpClient::start(HttpRequest request, std::shared_ptr<HttpHandler> handler)
{
    {
        std::lock_guard lock(m_optionsMutex);
        if (!request.proxy)
            request.proxy = m_proxy;
        if (!request.trust)
            request.trust = m_trust;
    }
    auto transfer = std::make_shared<HttpTransfer>(std::move(request), std::move(handler));
    if (!m_loop->add(transfer))
        transfer->complete(HttpTransfer::cancellation());
    return RequestHandle(m_loop, transfer);
}

void HttpClient::shutdown()
{
    m_loop->shutdown();
}

void HttpClient::setProxy(const ProxySettings &proxy)
{
    std::lock_guard lock(m_optionsMutex);
    m_proxy = proxy;
}

ProxySettings HttpClient::proxy() const
{
    std::lock_guard lock(m_optionsMutex);
    return m_proxy;
}

void HttpClient::setTrust(const std::optional<TlsTrust> &trust)
{
    std::lock_guard lock(m_optionsMutex);
    m_trust = trust;
}

QByteArray HttpClient::userAgent()
{
    return QByteArrayLiteral("Pelumbra/" PELUMBRA_VERSION);
}

} // namespace pelumbra::platform
