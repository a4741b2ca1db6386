#pragma once

#include <QString>

#include <optional>

namespace pelumbra::ipc {

// The longest socket path the owner can listen at: sockaddr_un holds 108 bytes with the final
// NUL, and Qt 6.4's local server keeps one more byte free (it refuses 107).
inline constexpr int kMaxSocketPathBytes = 106;

// Where the owner of a data folder answers: "<runtime folder>/pelumbra-<hash>.sock", the hash
// taken from the data folder's path so that each data folder has its own owner. The runtime
// folder is $XDG_RUNTIME_DIR (private to the user), else the private folder Qt makes for it.
// None, with a sentence in `error`, when there is no runtime folder or the path would be
// longer than a socket path can be.
std::optional<QString> engineSocketPath(const QString &dataFolder, QString *error);
std::optional<QString> engineSocketPath(QString *error); // for platform::dataFolder()

// The same rule in a given runtime folder (for tests).
std::optional<QString> engineSocketPathIn(const QString &runtimeFolder, const QString &dataFolder, QString *error);

} // namespace pelumbra::ipc
