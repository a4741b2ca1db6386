#pragma once

#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace pelumbra {

// How a run tries again after a failure that a new attempt may get past (a connection reset or
// cut short, a busy server): how often, and how long it waits in between.
struct RetryPolicy
{
    // Attempts after a failed one, per span (and for the probe), counted while attempts fail
    // without a single new byte: a span that keeps getting somewhere keeps going.
    int retries = 9;
    // The wait before the first new attempt: soon, since most failures pass at once (a reset, a
    // cut body). It doubles with every failure in a row: nine attempts wait about 25 s in all.
    int firstDelayMs = 50;
    int longestDelayMs = 30'000;
    // A server's Retry-After is honoured up to this long.
    int longestRetryAfterMs = 300'000;
    // A connection that has sent nothing for this long, while another connection of its
    // transfer is free, hands its span over: the span goes on from its bytes on disk at once.
    int stallHandOverMs = 5000;

    // The wait before attempt `failures` + 1, after `failures` failures in a row (1 or more).
    // `jitter` (around 1) spreads the attempts of many connections that failed together.
    qint64 delayMs(int failures, std::optional<int> retryAfterSeconds, double jitter = 1.0) const
    {
        if (retryAfterSeconds)
            return std::min<qint64>(qint64(*retryAfterSeconds) * 1000, longestRetryAfterMs);
        const int doublings = std::clamp(failures - 1, 0, 20);
        const qint64 delay = std::min<qint64>(qint64(firstDelayMs) << doublings, longestDelayMs);
        return std::max<qint64>(0, qint64(double(delay) * jitter));
    }
};

} // namespace pelumbra
