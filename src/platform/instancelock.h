#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace pelumbra::platform {

// One process per data folder: the desktop application and pelumbra-cli take this lock in
// main(), before the download manager reads the list, and hold it until they exit.
//
//     platform::InstanceLock lock;
//     if (!lock.tryLock()) { print lock.message(); return 1; }
class InstanceLock
{
public:
    // The lock file dataFolder()/pelumbra.lock, or another path (for tests).
    InstanceLock();
    explicit InstanceLock(const QString &path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process now holds the lock. A lock left by a process that no longer
    // runs is taken over.
    bool tryLock();

    // Why tryLock() failed, for the user: which process holds the folder.
    QString message() const { return m_message; }

    static QString defaultPath();

private:
    QString refusal() const;

    QString m_path;
    std::unique_ptr<QLockFile> m_file;
    QString m_message;
};

} // namespace pelumbra::platform
