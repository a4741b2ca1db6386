#pragma once

#include <QtGlobal>

#include <functional>

class QProcess;

namespace pelumbra::test {

// A TCP port on 127.0.0.1 that was free a moment ago, for a helper program that takes its port
// on the command line; 0 when none could be had. Another program may take it before the helper
// does: startOnFreeLoopbackPort() tries again with another port then.
quint16 freeLoopbackPort();

// True when the process `pid` itself holds a socket listening on 127.0.0.1:`port`, and not
// some other program that took the port first.
bool listensOnLoopbackPort(qint64 pid, quint16 port);

// True once `process` listens on 127.0.0.1:`port`, waiting at most `timeoutMs`; false as soon
// as the process ends (a helper that could not bind the port gives up).
bool waitForOwnLoopbackListener(QProcess &process, quint16 port, int timeoutMs = 5000);

// Picks a free port and has `start(port)` start the helper on it (false: it cannot start at
// all). When the helper does not come to listen there itself within `timeoutMs` (another
// program took the port in between), it is stopped and started again on another port, a few
// times at most. Returns the port the helper listens on, 0 when it never did.
quint16 startOnFreeLoopbackPort(QProcess &process, const std::function<bool(quint16 port)> &start, int timeoutMs = 5000);

// A port on 127.0.0.1 where nobody listens while the object lives: it holds the port bound
// without listening, so a connection there is refused and no other program can take the port.
class ClosedLoopbackPort
{
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort &) = delete;
    ClosedLoopbackPort &operator=(const ClosedLoopbackPort &) = delete;

    quint16 port() const { return m_port; } // 0 when none could be had

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

} // namespace pelumbra::test
