#pragma once

#include "platform/notifier.h"

#include <QList>

namespace pelumbra::test {

// A notification service whose permission answers the test gives by hand.
class FakeNotifier : public platform::Notifier
{
public:
    struct Post
    {
        QString title;
        QString body;
        QString identifier;
    };

    QList<std::function<void(bool)>> pendingRequests;
    QList<Post> posts;

    void requestPermission(std::function<void(bool granted)> answer) override
    {
        pendingRequests.append(std::move(answer));
    }

    void post(const QString &title, const QString &body, const QString &identifier) override
    {
        posts.append({title, body, identifier});
    }

    // Answers the oldest open request.
    void answer(bool granted) { pendingRequests.takeFirst()(granted); }
};

} // namespace pelumbra::test
