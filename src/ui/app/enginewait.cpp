/*
 * Backs the waiting window: its texts are translated on each read, and a timer polls the instance
 * lock. start begins polling. A successful tryLock stops the timer and emits tookOver, while quit
 * stops it and emits gaveUp; the caller's event loop ends on either signal.
 */
#include "ui/app/enginewait.h"

#include "platform/instancelock.h"
#include "platform/language.h"

namespace pelumbra::ui {

EngineWait::EngineWait(platform::InstanceLock &lock, const QString &program, qint64 pid, QObject *parent)
    : QObject(parent), m_lock(lock), m_program(program), m_pid(pid)
{
    connect(&m_timer, &QTimer::timeout, this, &EngineWait::tryLock);
}

QString EngineWait::title() const
{
    return translate("EngineWait", "Pelumbra is busy in a terminal");
}

QString EngineWait::message() const
{
    return translate("EngineWait",
                     "%1 (process %2) is downloading with your list right now. Pelumbra opens as soon as it "
                     "finishes; links you open meanwhile are handed to it.")
        .arg(m_program, QString::number(m_pid));
}

QString EngineWait::waitingText() const
{
    return translate("EngineWait", "Waiting for it to finish…");
}

QString EngineWait::quitText() const
{
    return translate("EngineWait", "Don't Wait");
}

void EngineWait::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void EngineWait::quit()
{
    m_timer.stop();
    emit gaveUp();
}

void EngineWait::tryLock()
{
    // A failed try leaves the timer running, so the next tick tries again.
    if (m_lock.tryLock()) {
        m_timer.stop();
        emit tookOver();
    }
}

} // namespace pelumbra::ui
