#include "manager/whendownloadsfinish.h"

#include "platform/language.h"

#include <QPointer>

namespace pelumbra {

WhenDownloadsFinish::WhenDownloadsFinish(
    std::shared_ptr<platform::PowerControl> power, QObject *parent, std::chrono::milliseconds tick)
    : QObject(parent), m_power(std::move(power))
{
    m_timer.setInterval(tick);
    connect(&m_timer, &QTimer::timeout, this, &WhenDownloadsFinish::tick);
}

void WhenDownloadsFinish::setChoice(Choice choice)
{
    if (choice == m_choice)
        return;
    m_choice = choice;
    // A countdown belongs to the choice that started it.
    stopCountdown();
    emit choiceChanged();
}

void WhenDownloadsFinish::setChoiceIndex(int index)
{
    if (index >= int(Choice::Nothing) && index <= int(Choice::PowerOff))
        setChoice(Choice(index));
}

QStringList WhenDownloadsFinish::choiceLabels()
{
    return {translate("WhenDownloadsFinish", "Do Nothing"), translate("WhenDownloadsFinish", "Quit Pelumbra"),
            translate("WhenDownloadsFinish", "Suspend"), translate("WhenDownloadsFinish", "Power Off")};
}

QString WhenDownloadsFinish::menuTitle()
{
    return translate("WhenDownloadsFinish", "When Downloads Finish");
}

void WhenDownloadsFinish::observeUnfinished(int count)
{
    if (count > 0) {
        m_workUnderWay = true;
        stopCountdown();
        return;
    }
    if (!m_workUnderWay)
        return;
    m_workUnderWay = false;
    carryOut();
}

QString WhenDownloadsFinish::notice() const
{
    if (!isCountingDown())
        return QString();
    return m_choice == Choice::Suspend
        ? translate("WhenDownloadsFinish", "All downloads have finished. This computer will suspend in %1 seconds.")
              .arg(m_secondsLeft)
        : translate("WhenDownloadsFinish", "All downloads have finished. This computer will power off in %1 seconds.")
              .arg(m_secondsLeft);
}

void WhenDownloadsFinish::cancelCountdown()
{
    if (!isCountingDown())
        return;
    stopCountdown();
    setChoice(Choice::Nothing);
}

void WhenDownloadsFinish::carryOut()
{
    switch (m_choice) {
    case Choice::Nothing:
        return;
    case Choice::Quit:
        emit quitRequested();
        return;
    case Choice::Suspend:
    case Choice::PowerOff:
        setLastError(QString());
        m_secondsLeft = kCountdownSeconds;
        m_timer.start();
        emit countdownChanged();
        return;
    }
}

void WhenDownloadsFinish::tick()
{
    if (--m_secondsLeft > 0) {
        emit countdownChanged();
        return;
    }
    m_timer.stop();
    const auto action = m_choice == Choice::Suspend ? platform::PowerControl::Action::Suspend
                                                    : platform::PowerControl::Action::PowerOff;
    // Used once: the choice does not outlive the action.
    m_choice = Choice::Nothing;
    emit choiceChanged();
    emit countdownChanged();
    m_power->perform(action, [self = QPointer(this)](const QString &error) {
        if (!self)
            return;
        if (error.isEmpty())
            emit self->powerActionStarted();
        else
            self->setLastError(error);
    });
}

void WhenDownloadsFinish::stopCountdown()
{
    if (!isCountingDown())
        return;
    m_timer.stop();
    m_secondsLeft = 0;
    emit countdownChanged();
}

void WhenDownloadsFinish::setLastError(const QString &message)
{
    if (message == m_lastError)
        return;
    m_lastError = message;
    emit lastErrorChanged();
}

} // namespace pelumbra
