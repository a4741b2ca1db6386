#include "support/testenvironment.h"

#include "platform/httpclient.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace pelumbra::test {

namespace {
QTemporaryDir &homeFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pelumbra-test-XXXXXX"));
    return dir;
}
} // namespace

void useTemporaryHome()
{
    const QString root = homeFolder().path();
    const auto set = [&](const char *name, const QString &sub) {
        const QString path = sub.isEmpty() ? root : root + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        ::setenv(name, QFile::encodeName(path).constData(), 1);
    };
    set("HOME", QString());
    set("XDG_DATA_HOME", QStringLiteral(".local/share"));
    set("XDG_CONFIG_HOME", QStringLiteral(".config"));
    set("XDG_CACHE_HOME", QStringLiteral(".cache"));
    set("XDG_STATE_HOME", QStringLiteral(".local/state"));
    // Sockets between Pelumbra programs go to the runtime folder: a private one per test run.
    set("XDG_RUNTIME_DIR", QStringLiteral("run"));
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ::setenv("XDG_DATA_DIRS", "/usr/share", 1);
    ::setenv("XDG_CONFIG_DIRS", "/etc/xdg", 1);
    // The tests talk to loopback only.
    for (const char *proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        ::unsetenv(proxy);
    ::setenv("LANGUAGE", "en", 1);
    // No test reaches the user's session bus (notifications, file manager, portals): the
    // session bus is a socket nobody listens on, unless a test starts a private bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS",
             QFile::encodeName(QStringLiteral("unix:path=") + root + QStringLiteral("/no-session-bus")).constData(), 1);
}

QString temporaryHome()
{
    return homeFolder().path();
}

namespace {
std::shared_ptr<platform::HttpClient> &sharedClient()
{
    static std::shared_ptr<platform::HttpClient> client;
    return client;
}
} // namespace

std::shared_ptr<platform::HttpClient> httpClient()
{
    if (!sharedClient())
        qFatal("the test main made no HTTP client");
    return sharedClient();
}

ClientForTests::ClientForTests()
{
    sharedClient() = std::make_shared<platform::HttpClient>();
}

ClientForTests::~ClientForTests()
{
    sharedClient()->shutdown();
    sharedClient().reset();
}

} // namespace pelumbra::test
