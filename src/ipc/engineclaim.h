#pragma once

#include "ipc/engineclient.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace pelumbra::platform {
class InstanceLock;
}

namespace pelumbra::ipc {

// What this process is for the engine of its data folder: the owner (it holds the data-folder
// lock and runs the download manager), or a client connected to the process that does.
struct EngineClaim
{
    enum class Role { Owner,
                      Client,
                      Unavailable };
    Role role = Role::Unavailable;
    // For a client: the connection, and the owner's greeting {"program": "pelumbra" or
    // "pelumbra-cli", "pid": ...}.
    std::unique_ptr<EngineClient> client;
    QJsonObject owner;
    // For Unavailable: why, for the user.
    QString error;
};

// Takes the lock, or else connects to its holder. An owner that has just taken the lock may
// not listen yet, and one that has just died leaves its lock behind: both are tried again
// until `waitMs` runs out. The lock decides, so two processes starting at once never both own.
EngineClaim claimEngine(platform::InstanceLock &lock, int waitMs = 3000);

// The greeting exchanged first on every client connection.
QJsonObject helloRequest();

} // namespace pelumbra::ipc
