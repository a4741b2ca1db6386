#pragma once

#include "manager/p2plinkkind.h"
#include "manager/usermessage.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace pelumbra {

namespace platform {
class Workspace;
} // namespace platform

// Peer-to-peer links are not downloaded here: they are handed to an installed client (the
// desktop's default application, or aMule started with the link for eD2k).
class P2PHandoff
{
public:
    // The outcome of a hand-off, on the main thread; for a launched eD2k client only once it
    // has reported, and only while `context` still exists.
    using Report = std::function<void(const UserMessage &)>;

    explicit P2PHandoff(std::shared_ptr<platform::Workspace> workspace) : m_workspace(std::move(workspace)) {}

    static std::optional<P2PLinkKind> kind(const QUrl &url);
    // The eD2k client's executable: the system's first, then the user's own.
    std::optional<QString> installedAMule() const;
    void handoff(const QString &link, P2PLinkKind kind, QObject *context, Report report) const;

private:
    std::shared_ptr<platform::Workspace> m_workspace;
};

} // namespace pelumbra
