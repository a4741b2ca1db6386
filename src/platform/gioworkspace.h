#pragma once

#include "platform/workspace.h"

#include <QDBusConnection>
#include <QObject>

namespace pelumbra::platform {

// The workspace of a freedesktop desktop: default applications are looked up and launched
// with GIO (the MIME-apps rules `xdg-mime` follows, also without a display); programs are
// started directly with an argument vector; files are revealed through the file manager's
// D-Bus interface. Lives on the main thread.
class GioWorkspace : public QObject, public Workspace
{
    Q_OBJECT
public:
    explicit GioWorkspace(const QDBusConnection &bus, QObject *parent = nullptr);

    std::optional<QString> defaultApplicationFor(const QString &link) override;
    bool open(const QString &link) override;
    void launch(const QString &program, const QStringList &arguments,
                std::function<void(std::optional<QString> error)> completion) override;
    bool fileExists(const QString &path) override;
    QString homeFolder() override;
    void reveal(const QString &path) override;

    // The content type GIO is asked about for a local file: inode/directory for a folder,
    // application/x-bittorrent for a .torrent file whatever the MIME database says, GIO's
    // guess from the name otherwise.
    static QString contentTypeForFile(const QString &path);

private:
    QDBusConnection m_bus;
};

} // namespace pelumbra::platform
