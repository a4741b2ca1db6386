#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace pelumbra::ui {

// A question a window asks before a destructive command runs: its texts while one is
// pending, and the command, run only when the user confirms. A new question replaces one
// still pending (which is then dropped, never run).
class ConfirmationState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the window's view state")
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString keepTitle READ keepTitle NOTIFY changed)

public:
    using QObject::QObject;

    bool pending() const { return bool(m_command); }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QString confirmTitle() const { return m_confirmTitle; }
    QString keepTitle() const { return m_keepTitle; }

    void ask(const QString &title, const QString &message, const QString &confirmTitle, const QString &keepTitle,
             std::function<void()> command);
    // Runs the pending command once and forgets it.
    Q_INVOKABLE void confirm();
    // Forgets the pending command without running it.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    QString m_title;
    QString m_message;
    QString m_confirmTitle;
    QString m_keepTitle;
    std::function<void()> m_command;
};

} // namespace pelumbra::ui
