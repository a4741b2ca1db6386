/*
 * Runs one request through a real HttpClient and blocks until it completes or the wait runs out.
 * CollectingHandler gathers the status, body and error into a FetchResult under a mutex, because
 * its callbacks and the waiting caller share that result. onComplete fulfils the promise that
 * fetch waits on.
 */
#include "support/fetch.h"

#include <future>
#include <mutex>

namespace pelumbra::test {

namespace {

class CollectingHandler : public platform::HttpHandler
{
public:
    bool onResponse(const platform::HttpResponse &response) override
    {
        std::lock_guard lock(mutex);
        result.status = response.status;
        return true;
    }
    bool onData(const char *data, qint64 size) override
    {
        std::lock_guard lock(mutex);
        result.body.append(data, size);
        return true;
    }
    void onComplete(const std::optional<platform::HttpError> &error) override
    {
        {
            std::lock_guard lock(mutex);
            result.error = error;
            result.completed = true;
        }
        // The promise is fulfilled after the lock is released, so the waiter can take the lock at
        // once.
        done.set_value();
    }

    std::mutex mutex;
    FetchResult result;
    std::promise<void> done;
};

} // namespace

FetchResult fetch(platform::HttpRequest request, int timeoutMs)
{
    auto handler = std::make_shared<CollectingHandler>();
    auto finished = handler->done.get_future();
    platform::HttpClient client; // its own network thread, joined when the fetch returns
    const platform::RequestHandle handle = client.start(std::move(request), handler);
    // When the wait runs out, the request is cancelled and fetch returns a default FetchResult,
    // whose completed stays false.
    if (finished.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        handle.cancel();
        finished.wait();
        return {};
    }
    // The result is copied under the handler's mutex.
    std::lock_guard lock(handler->mutex);
    return handler->result;
}

} // namespace pelumbra::test
