#include "platform/httpclient.h"

#include "platform/httptransfer.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace pelumbra::platform {

namespace {

// The network thread: one curl_multi loop that drives every request of the process. Other
// threads only queue commands and wake it; all easy handles are touched on this thread alone.
class NetworkLoop
{
public:
    static NetworkLoop &instance()
    {
        static NetworkLoop loop;
        return loop;
    }

    void add(std::shared_ptr<HttpTransfer> transfer) { post({ Command::Add, std::move(transfer) }); }

    void cancel(std::shared_ptr<HttpTransfer> transfer)
    {
        transfer->cancelRequested.store(true);
        post({ Command::Cancel, std::move(transfer) });
    }

private:
    struct Command
    {
        enum Kind { Add, Cancel } kind;
        std::shared_ptr<HttpTransfer> transfer;
    };

    NetworkLoop()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
        m_thread = std::thread([this] { run(); });
    }

    // At process exit: requests still running are dropped without calling their handlers,
    // whose receivers may already be gone.
    ~NetworkLoop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi);
        m_thread.join();
        for (auto &[easy, transfer] : m_active)
            curl_multi_remove_handle(m_multi, easy);
        m_active.clear();
        m_commands.clear();
        curl_multi_cleanup(m_multi);
    }

    void post(Command command)
    {
        {
            std::lock_guard lock(m_mutex);
            m_commands.push_back(std::move(command));
        }
        curl_multi_wakeup(m_multi);
    }

    void run()
    {
        std::vector<Command> commands;
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                commands.swap(m_commands);
            }
            for (Command &command : commands)
                command.kind == Command::Add ? start(command.transfer) : stop(command.transfer);
            commands.clear();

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

            long timeout = -1;
            curl_multi_timeout(m_multi, &timeout);
            if (timeout < 0 || timeout > 1000)
                timeout = 1000;
            curl_multi_poll(m_multi, nullptr, 0, int(timeout), nullptr);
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
    std::vector<Command> m_commands; // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    std::unordered_map<CURL *, std::shared_ptr<HttpTransfer>> m_active; // network thread only
};

} // namespace

void RequestHandle::cancel() const
{
    if (m_transfer)
        NetworkLoop::instance().cancel(m_transfer);
}

RequestHandle HttpClient::start(HttpRequest request, std::shared_ptr<HttpHandler> handler)
{
    auto transfer = std::make_shared<HttpTransfer>(std::move(request), std::move(handler));
    NetworkLoop::instance().add(transfer);
    return RequestHandle(transfer);
}

QByteArray HttpClient::userAgent()
{
    return QByteArrayLiteral("Pelumbra/" PELUMBRA_VERSION);
}

} // namespace pelumbra::platform
