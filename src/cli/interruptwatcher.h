#pragma once

#include <QObject>

class QSocketNotifier;

namespace pelumbra::cli {

// Turns SIGINT, SIGTERM and SIGHUP into a signal on the main thread. The handler only writes one byte
// into a pipe; everything else happens in the event loop. One watcher per process.
class InterruptWatcher : public QObject
{
    Q_OBJECT
public:
    explicit InterruptWatcher(QObject *parent = nullptr);
    ~InterruptWatcher() override;

signals:
    void interrupted();

private:
    void drain();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace pelumbra::cli
