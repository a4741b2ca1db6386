#pragma once

#include "manager/downloadmanager.h"

#include <QList>
#include <QObject>

namespace pelumbra::test {

// Records the messages a manager gives its user; lastError/lastInfo are the text of the latest
// one of that kind since the last Cleared message (what a window's alert would show).
class MessageLog
{
public:
    explicit MessageLog(DownloadManager &manager)
    {
        m_connection = QObject::connect(&manager, &DownloadManager::userMessage,
                                        [this](const UserMessage &message) { messages.append(message); });
    }
    ~MessageLog() { QObject::disconnect(m_connection); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    QString lastError() const { return latest(UserMessage::Kind::Error); }
    QString lastInfo() const { return latest(UserMessage::Kind::Info); }
    void clear() { messages.clear(); }

    QList<UserMessage> messages;

private:
    QString latest(UserMessage::Kind kind) const
    {
        if (messages.isEmpty() || messages.last().kind != kind)
            return {};
        return messages.last().text;
    }

    QMetaObject::Connection m_connection;
};

} // namespace pelumbra::test
