#pragma once

#include "platform/powercontrol.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>

namespace pelumbra {

// What happens when every download has finished: nothing, quit, suspend or power off. The choice
// holds for this session only (it is never stored) and is used once: after it was carried out, or
// its countdown cancelled, it is back to "nothing", so a computer that wakes up is not sent back
// to sleep. A power action is announced by a 30-second countdown the user can cancel; new work
// arriving during it cancels it too and keeps the choice for when that work is done.
class WhenDownloadsFinish : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int choice READ choiceIndex WRITE setChoiceIndex NOTIFY choiceChanged)
    Q_PROPERTY(QStringList choiceLabels READ choiceLabels CONSTANT)
    Q_PROPERTY(bool countingDown READ isCountingDown NOTIFY countdownChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY countdownChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY countdownChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    enum class Choice { Nothing,
                        Quit,
                        Suspend,
                        PowerOff };
    static constexpr int kCountdownSeconds = 30;

    // `tick` is one second of the countdown; tests make it shorter.
    explicit WhenDownloadsFinish(std::shared_ptr<platform::PowerControl> power, QObject *parent = nullptr,
                                 std::chrono::milliseconds tick = std::chrono::seconds(1));

    Choice choice() const { return m_choice; }
    void setChoice(Choice choice);
    int choiceIndex() const { return int(m_choice); }
    void setChoiceIndex(int index);
    // The menu's entries in the order of Choice, with the menu's title.
    static QStringList choiceLabels();
    static QString menuTitle();

    // Told after every change of the list: how many transfers are still downloading or waiting
    // to. The choice is carried out when that number falls to 0 after work was under way.
    void observeUnfinished(int count);

    bool isCountingDown() const { return m_secondsLeft > 0; }
    int secondsLeft() const { return m_secondsLeft; }
    // "All downloads have finished. This computer will suspend in 30 seconds." Empty when no
    // countdown runs.
    QString notice() const;
    Q_INVOKABLE void cancelCountdown();

    // Why the last power action did not happen; empty when it did or none was tried.
    QString lastError() const { return m_lastError; }

signals:
    void choiceChanged();
    void countdownChanged();
    void lastErrorChanged();
    // The choice was "quit" and everything has finished.
    void quitRequested();
    // The system accepted the power action.
    void powerActionStarted();

private:
    void carryOut();
    void tick();
    void stopCountdown();
    void setLastError(const QString &message);

    std::shared_ptr<platform::PowerControl> m_power;
    QTimer m_timer;
    Choice m_choice = Choice::Nothing;
    bool m_workUnderWay = false;
    int m_secondsLeft = 0;
    QString m_lastError;
};

} // namespace pelumbra
