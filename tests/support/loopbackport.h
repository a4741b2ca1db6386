#pragma once

#include <QtGlobal>

namespace pelumbra::test {

// A TCP port on 127.0.0.1 that was free a moment ago, for a helper program that takes its port
// on the command line; 0 when none could be had.
quint16 freeLoopbackPort();

// True when something accepts a connection on 127.0.0.1:`port` right now.
bool acceptsLoopbackConnection(quint16 port);

// True once something accepts connections on 127.0.0.1:`port`, waiting at most `timeoutMs`.
bool waitForLoopbackListener(quint16 port, int timeoutMs = 5000);

} // namespace pelumbra::test
