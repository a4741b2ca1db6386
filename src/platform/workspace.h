#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pelumbra::platform {

// The desktop's default applications and file viewer, behind the few operations the program
// needs, so tests can put a fake in their place. Links are passed as their URI text, because
// some links handed to outside programs ("ed2k://|file|...|/") cannot be held by QUrl.
class Workspace
{
public:
    virtual ~Workspace() = default;

    // Desktop entry id ("amule.desktop") of the application that opens this link (for a
    // local .torrent file: the application for its content type), or none.
    virtual std::optional<QString> defaultApplicationFor(const QString &link) = 0;

    // Opens the link with its default application; true when an application was started,
    // false when none is registered or it could not be started.
    virtual bool open(const QString &link) = 0;

    // Starts a program directly with an argument vector (never through a shell). The
    // completion runs later, on any thread, with an error text or none.
    virtual void launch(const QString &program, const QStringList &arguments,
                        std::function<void(std::optional<QString> error)> completion)
        = 0;

    // True when a file or folder exists at the path.
    virtual bool fileExists(const QString &path) = 0;
    virtual QString homeFolder() = 0;

    // Shows the file in the file manager, or opens its folder when no file manager answers.
    virtual void reveal(const QString &path) = 0;
};

// The desktop's real workspace (GIO default applications, D-Bus file manager), one per process.
std::shared_ptr<Workspace> systemWorkspace();

} // namespace pelumbra::platform
