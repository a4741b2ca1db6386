#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace pelumbra::platform {
class InstanceLock;
}

namespace pelumbra::ui {

// The window shown when the application starts while pelumbra-cli owns the engine: it says so
// and waits; the moment the command ends (its lock is free), the application takes over.
class EngineWait : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application at start-up")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT)
    Q_PROPERTY(QString quitText READ quitText CONSTANT)

public:
    // `program` and `pid` name the owner, as its greeting gave them.
    EngineWait(platform::InstanceLock &lock, const QString &program, qint64 pid, QObject *parent = nullptr);

    QString title() const;
    QString message() const;
    QString waitingText() const;
    QString quitText() const;

    // Tries the lock now and then, until it is taken (tookOver) or the user gives up.
    void start(int intervalMs = 500);
    Q_INVOKABLE void quit();

signals:
    void tookOver();
    void gaveUp();

private:
    void tryLock();

    platform::InstanceLock &m_lock;
    QString m_program;
    qint64 m_pid;
    QTimer m_timer;
};

} // namespace pelumbra::ui
