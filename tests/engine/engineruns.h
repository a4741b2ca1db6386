/*
 * Runs a RangeProbe or a SegmentWorker and waits up to 20 seconds for its single completion
 * callback. Each callback fulfils a std::promise held by shared_ptr, so the promise stays alive
 * whenever the callback fires. A timeout records a gtest failure instead of blocking the suite,
 * and the helper still returns a value the caller can inspect.
 */
#pragma once

// Runs a probe or a worker to its end and hands back what it reported, with a bounded wait.

#include "engine/rangeprobe.h"
#include "engine/segmentworker.h"
#include "platform/httpclient.h"
#include "support/testenvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace pelumbra::test {

// inactivityTimeoutSeconds sets the probe's own stall detection; it has to stay below the
// 20-second wait for the probe's failure to reach the test.
inline ProbeOutcome probeOnce(const QUrl &url, int inactivityTimeoutSeconds = 5)
{
    RangeProbe probe(*httpClient(), inactivityTimeoutSeconds);
    auto promise = std::make_shared<std::promise<ProbeOutcome>>();
    auto future = promise->get_future();
    probe.run(url, [promise](ProbeOutcome outcome) { promise->set_value(std::move(outcome)); });
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the probe did not complete";
        // Returned after the failure is recorded, so callers still get a TransferFailure to
        // examine.
        return TransferFailure::platform(QStringLiteral("no outcome"));
    }
    return future.get();
}

// Everything one worker run reported.
struct WorkerRun
{
    // Empty when the worker reported success.
    std::optional<TransferFailure> failure;
    qint64 progressSum = 0;
    int progressCalls = 0;
    // True when the completion callback ran on the thread that called runWorker.
    bool completedOnCallingThread = false;
    std::optional<qint64> millisecondsToAnswer;
};

struct WorkerSetup
{
    QUrl url;
    ByteSpan span;
    std::optional<qint64> totalBytes;
    QString partPath;
    bool useRange = true;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    int inactivityTimeoutSeconds = 10;
};

// Progress totals are atomics behind shared_ptr, so the progress callback can add to them from any
// thread while the worker holds it.
inline WorkerRun runWorker(const WorkerSetup &setup)
{
    auto progress = std::make_shared<std::atomic<qint64>>(0);
    auto calls = std::make_shared<std::atomic<int>>(0);
    SegmentWorker worker(*httpClient(), setup.url, setup.span, setup.totalBytes, setup.partPath, setup.useRange, setup.etag,
                         setup.lastModified, [progress, calls](qint64 bytes) {
                             *progress += bytes;
                             ++*calls;
                         });
    worker.setInactivityTimeout(setup.inactivityTimeoutSeconds);
    auto promise = std::make_shared<std::promise<std::pair<std::optional<TransferFailure>, bool>>>();
    auto future = promise->get_future();
    // Captured so the completion callback can compare its own thread id against the caller's.
    const auto caller = std::this_thread::get_id();
    worker.run([promise, caller](std::optional<TransferFailure> failure) {
        promise->set_value({std::move(failure), std::this_thread::get_id() == caller});
    });
    WorkerRun run;
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the worker did not complete";
        // The worker is cancelled before it is destroyed; the returned run keeps its defaults, so
        // progress reads zero and timing is empty.
        worker.cancel();
        return run;
    }
    auto [failure, onCaller] = future.get();
    run.failure = std::move(failure);
    run.completedOnCallingThread = onCaller;
    // Read only after completion, so every progress report made before the callback is counted.
    run.progressSum = *progress;
    run.progressCalls = *calls;
    run.millisecondsToAnswer = worker.millisecondsToAnswer();
    return run;
}

} // namespace pelumbra::test
