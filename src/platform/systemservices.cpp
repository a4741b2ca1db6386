#include "platform/dbusnotifier.h"
#include "platform/gioworkspace.h"

#include <memory>

namespace pelumbra::platform {

namespace {

// The session bus is reached on first use, not when the program starts: a terminal download
// that never opens a file, hands off a link or posts a notification neither connects to the
// bus nor starts its thread. Used on the main thread only, as the real services are.
template <typename Service>
class OnFirstUse
{
public:
    Service &operator()()
    {
        if (!m_service)
            m_service = std::make_unique<Service>(QDBusConnection::sessionBus());
        return *m_service;
    }

private:
    std::unique_ptr<Service> m_service;
};

class LazyWorkspace final : public Workspace
{
public:
    std::optional<QString> defaultApplicationFor(const QString &link) override { return real().defaultApplicationFor(link); }
    bool open(const QString &link) override { return real().open(link); }
    void launch(const QString &program, const QStringList &arguments,
                std::function<void(std::optional<QString> error)> completion) override
    {
        real().launch(program, arguments, std::move(completion));
    }
    bool fileExists(const QString &path) override { return real().fileExists(path); }
    QString homeFolder() override { return real().homeFolder(); }
    void reveal(const QString &path) override { real().reveal(path); }

private:
    OnFirstUse<GioWorkspace> real;
};

class LazyNotifier final : public Notifier
{
public:
    void requestPermission(std::function<void(bool granted)> answer) override { real().requestPermission(std::move(answer)); }
    void post(const QString &title, const QString &body, const QString &identifier) override
    {
        real().post(title, body, identifier);
    }

private:
    OnFirstUse<DBusNotifier> real;
};

} // namespace

std::shared_ptr<Workspace> systemWorkspace()
{
    static const auto workspace = std::make_shared<LazyWorkspace>();
    return workspace;
}

std::shared_ptr<Notifier> systemNotifier()
{
    static const auto notifier = std::make_shared<LazyNotifier>();
    return notifier;
}

} // namespace pelumbra::platform
