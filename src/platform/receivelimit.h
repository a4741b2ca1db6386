#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <memory>

namespace pelumbra::platform {

// A receive limit in bytes per second (0: none), shared by every connection it holds back: a
// transfer's own limit, say, whose parent is the limit of all transfers together. A connection
// receives only while its limit and every parent allow it, so what one connection does not take
// (a stalled one, one the server holds to less) is left to the others.
//
// The rate may be set from any thread while requests run. The allowance is kept and spent on
// the network thread alone, with the time handed in (a test hands in its own).
class ReceiveLimit
{
public:
    using Clock = std::chrono::steady_clock;

    explicit ReceiveLimit(qint64 bytesPerSecond = 0, std::shared_ptr<ReceiveLimit> parent = nullptr);

    void set(qint64 bytesPerSecond) { m_bytesPerSecond.store(bytesPerSecond < 0 ? 0 : bytesPerSecond); }
    qint64 bytesPerSecond() const { return m_bytesPerSecond.load(); }

    // The lowest rate that holds here or in a parent; 0 when none does.
    qint64 tightestRate() const;
    // How long a connection must wait before it may receive more: zero while this limit and
    // every parent have allowance left.
    Clock::duration waitBefore(Clock::time_point now);
    // Counts received bytes against this limit and every parent. A chunk may take more than is
    // left: the debt is waited off before the next one.
    void spend(qint64 bytes, Clock::time_point now);

    // The most a limit saves up while its connections take less than it allows: a quarter of a
    // second's worth, so a connection that was quiet catches up without a burst.
    static constexpr auto kLongestSaving = std::chrono::milliseconds(250);

private:
    void refill(qint64 rate, Clock::time_point now);

    std::atomic<qint64> m_bytesPerSecond;
    const std::shared_ptr<ReceiveLimit> m_parent;
    // Network thread only: bytes that may still be received (negative: a debt), as of m_refilled.
    double m_allowance = 0;
    Clock::time_point m_refilled;
    bool m_started = false;
};

} // namespace pelumbra::platform
