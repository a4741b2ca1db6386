#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace pelumbra {

// Lets other threads hand work to one object on its own thread for as long as the object
// exists. The object closes the mailbox from its destructor (on its own thread); a post either
// happens before that, and its queued call is dropped by Qt with the object, or finds the
// mailbox closed. Only values travel this way, never the manager's state.
template <typename Receiver>
class Mailbox
{
public:
    explicit Mailbox(Receiver *receiver) : m_receiver(receiver) {}

    // `call` runs later on the receiver's thread and is given the receiver.
    template <typename Call>
    void post(Call &&call)
    {
        QMutexLocker lock(&m_mutex);
        if (Receiver *receiver = m_receiver.data()) {
            QMetaObject::invokeMethod(
                receiver, [receiver, call = std::forward<Call>(call)]() mutable { call(receiver); },
                Qt::QueuedConnection);
        }
    }

    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_receiver.clear();
    }

private:
    QMutex m_mutex;
    QPointer<Receiver> m_receiver;
};

} // namespace pelumbra
