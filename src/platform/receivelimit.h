#pragma once

#include <QtGlobal>

#include <atomic>

namespace pelumbra::platform {

// A connection's receive limit in bytes per second (0: none), set from any thread while the
// request runs; the network thread hands a new value to libcurl within about a second.
class ReceiveLimit
{
public:
    explicit ReceiveLimit(qint64 bytesPerSecond = 0) : m_bytesPerSecond(bytesPerSecond) {}

    void set(qint64 bytesPerSecond) { m_bytesPerSecond.store(bytesPerSecond < 0 ? 0 : bytesPerSecond); }
    qint64 bytesPerSecond() const { return m_bytesPerSecond.load(); }

private:
    std::atomic<qint64> m_bytesPerSecond;
};

} // namespace pelumbra::platform
