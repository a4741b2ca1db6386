/*
 * Token-bucket limits chained to their parents. Each call first refills from the elapsed time;
 * waits and spends then walk up the chain, so every level counts each byte. The allowance is
 * capped at a quarter second's worth of the rate and may go negative as a debt.
 */
#include "platform/receivelimit.h"

#include <algorithm>

namespace pelumbra::platform {

ReceiveLimit::ReceiveLimit(qint64 bytesPerSecond, std::shared_ptr<ReceiveLimit> parent)
    : m_bytesPerSecond(std::max<qint64>(0, bytesPerSecond)), m_parent(std::move(parent))
{
}

qint64 ReceiveLimit::tightestRate() const
{
    const qint64 own = bytesPerSecond();
    const qint64 above = m_parent ? m_parent->tightestRate() : 0;
    if (own <= 0)
        return above;
    return above <= 0 ? own : std::min(own, above);
}

void ReceiveLimit::refill(qint64 rate, Clock::time_point now)
{
    if (rate <= 0) {
        // No limit: nothing saved up and no debt for the time one is set again.
        m_allowance = 0;
        m_started = false;
        return;
    }
    if (m_started && now > m_refilled) {
        const double seconds = std::chrono::duration<double>(now - m_refilled).count();
        m_allowance += seconds * double(rate);
    }
    // A clock reading earlier than the stored one keeps the later mark, so the same stretch of
    // time is never credited twice.
    if (!m_started || now > m_refilled)
        m_refilled = now;
    m_started = true;
    const double ceiling = double(rate) * std::chrono::duration<double>(kLongestSaving).count();
    m_allowance = std::min(m_allowance, ceiling);
}

ReceiveLimit::Clock::duration ReceiveLimit::waitBefore(Clock::time_point now)
{
    const qint64 rate = bytesPerSecond();
    refill(rate, now);
    Clock::duration wait = Clock::duration::zero();
    if (rate > 0 && m_allowance < 0) {
        // Debt divided by rate: 500 bytes owed at 1000 bytes per second is half a second. The wait
        // is at least one tick, so a tiny debt never rounds down to no wait.
        wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(-m_allowance / double(rate)));
        wait = std::max(wait, Clock::duration(1));
    }
    return m_parent ? std::max(wait, m_parent->waitBefore(now)) : wait;
}

void ReceiveLimit::spend(qint64 bytes, Clock::time_point now)
{
    const qint64 rate = bytesPerSecond();
    refill(rate, now);
    if (rate > 0)
        m_allowance -= double(bytes);
    if (m_parent)
        m_parent->spend(bytes, now);
}

} // namespace pelumbra::platform
