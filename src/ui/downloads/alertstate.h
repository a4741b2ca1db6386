#pragma once

#include "manager/usermessage.h"

#include <QObject>
#include <QString>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::ui {

// The alert of the main windows: the latest message the manager gave its user (a refused
// link, a hand-off) or a refusal a window decided itself, until it is dismissed. One per
// manager, shared by all its windows, so dismissing it in one window dismisses it everywhere.
class AlertState : public QObject
{
    Q_OBJECT
public:
    // The manager's alert, made on first use (a child of the manager).
    static AlertState *of(DownloadManager *manager);

    // Empty means absent; at most one of the two is present.
    QString lastError() const { return m_message.kind == UserMessage::Kind::Error ? m_message.text : QString(); }
    QString lastInfo() const { return m_message.kind == UserMessage::Kind::Info ? m_message.text : QString(); }

    void show(const UserMessage &message);
    // A refusal decided before anything reaches the manager (nothing to paste).
    void reportError(const QString &text) { show(UserMessage::error(text)); }
    // The alert was dismissed: both messages become absent.
    void clear() { show(UserMessage::cleared()); }

signals:
    void changed();

private:
    explicit AlertState(DownloadManager *manager);

    UserMessage m_message;
};

} // namespace pelumbra::ui
