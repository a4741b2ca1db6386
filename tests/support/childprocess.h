#pragma once

#include <QProcess>

namespace pelumbra::test {

// Ends a helper program a test started: politely first, then for good; bounded waits only.
inline void stopChildProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(1000);
}

} // namespace pelumbra::test
