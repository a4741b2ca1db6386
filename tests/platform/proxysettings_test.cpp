#include "platform/proxysettings.h"
#include "support/fetch.h"
#include "support/printers.h"
#include "support/scriptedserver.h"
#include "support/socksproxy.h"

#include <gtest/gtest.h>

using namespace pelumbra::platform;
using namespace pelumbra::test;

namespace {

struct UrlCase
{
    const char *text;
    const char *address; // nullptr: refused
    const char *user = "";
    const char *password = "";
};

const UrlCase kUrls[] = {
    {"socks5h://127.0.0.1:1080", "socks5h://127.0.0.1:1080"},
    {"socks5://proxy.lan:9050", "socks5://proxy.lan:9050"},
    {"http://proxy.lan:3128", "http://proxy.lan:3128"},
    {"proxy.lan:3128", "http://proxy.lan:3128"},
    {"https://proxy.lan", "https://proxy.lan:443"},
    {"socks5h://proxy.lan", "socks5h://proxy.lan:1080"},
    {"http://ann:p%40ss%3Aword@proxy.lan:8080", "http://proxy.lan:8080", "ann", "p@ss:word"},
    {"socks5h://[::1]:1080", "socks5h://[::1]:1080"},
    {"ftp://proxy.lan:21", nullptr},
    {"http://proxy.lan:0", nullptr},
    {"http://proxy.lan:70000", nullptr},
    {"http://proxy.lan:3128/path", nullptr},
    {"http://", nullptr},
    {"", nullptr},
};

TEST(ProxySettings, ReadsTheAddressesCurlReads)
{
    for (const UrlCase &c : kUrls) {
        SCOPED_TRACE(c.text);
        const auto parsed = ProxySettings::fromUrl(QString::fromUtf8(c.text));
        if (!c.address) {
            ASSERT_TRUE(std::holds_alternative<QString>(parsed));
            EXPECT_FALSE(std::get<QString>(parsed).isEmpty());
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ProxySettings>(parsed)) << std::get<QString>(parsed).toStdString();
        const ProxySettings &settings = std::get<ProxySettings>(parsed);
        EXPECT_EQ(settings.address(), QString::fromUtf8(c.address));
        EXPECT_EQ(settings.user, QString::fromUtf8(c.user));
        EXPECT_EQ(settings.password, QString::fromUtf8(c.password));
    }
}

TEST(ProxySettings, BecomeLibcurlOptions)
{
    const CurlProxyOptions system = CurlProxyOptions::from(ProxySettings());
    EXPECT_FALSE(system.setProxy) << "the environment's variables stay in charge";

    ProxySettings none;
    none.mode = ProxySettings::Mode::None;
    const CurlProxyOptions off = CurlProxyOptions::from(none);
    EXPECT_TRUE(off.setProxy);
    EXPECT_TRUE(off.proxy.isEmpty()) << "an empty CURLOPT_PROXY switches the environment's proxies off";

    ProxySettings manual = std::get<ProxySettings>(ProxySettings::fromUrl(QStringLiteral("socks5h://u:p@h:1")));
    const CurlProxyOptions options = CurlProxyOptions::from(manual);
    EXPECT_TRUE(options.setProxy);
    EXPECT_TRUE(options.ignoreNoProxy);
    EXPECT_EQ(options.proxy, "socks5h://h:1") << "names are resolved by the proxy";
    EXPECT_EQ(options.user, "u");
    EXPECT_EQ(options.password, "p");
    manual.resolveThroughProxy = false;
    EXPECT_EQ(CurlProxyOptions::from(manual).proxy, "socks5://h:1");
}

class SocksProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!proxy.problem().isEmpty())
            GTEST_SKIP() << proxy.problem().toStdString();
        server.serve("/file.bin", {"through the proxy", true, "\"e1\""});
    }

    HttpRequest request(const QString &user, const QString &password, const QString &host = QStringLiteral("127.0.0.1"))
    {
        HttpRequest request;
        QUrl url = server.url("/file.bin");
        url.setHost(host);
        request.url = url;
        request.inactivityTimeoutSeconds = 5;
        ProxySettings &settings = request.proxy.emplace();
        settings.mode = ProxySettings::Mode::Manual;
        settings.kind = ProxySettings::Kind::Socks5;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = proxy.port();
        settings.user = user;
        settings.password = password;
        return request;
    }

    SocksProxy proxy{QStringLiteral("ann"), QStringLiteral("s3cret")};
    ScriptedServer server;
};

TEST_F(SocksProxyTest, ARequestGoesThroughTheProxy)
{
    // A name resolved by the proxy (socks5h), and an address.
    for (const QString &host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
        SCOPED_TRACE(host.toStdString());
        const FetchResult result = fetch(request(QStringLiteral("ann"), QStringLiteral("s3cret"), host));
        ASSERT_TRUE(result.completed);
        EXPECT_FALSE(result.error) << result.error->detail.toStdString();
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, "through the proxy");
    }
}

TEST_F(SocksProxyTest, AWrongPasswordFailsReadably)
{
    const int before = server.requestCount();
    const FetchResult result = fetch(request(QStringLiteral("ann"), QStringLiteral("wrong")));
    ASSERT_TRUE(result.completed);
    ASSERT_TRUE(result.error);
    EXPECT_FALSE(result.error->isCancellation());
    EXPECT_FALSE(result.error->detail.isEmpty());
    EXPECT_EQ(server.requestCount(), before) << "the request went around the proxy";
}

TEST_F(SocksProxyTest, NoProxyOverridesTheEnvironment)
{
    // The environment names a proxy that refuses everyone; "no proxy" goes straight to the server.
    const QByteArray noProxy = qgetenv("no_proxy");
    const QByteArray noProxyUpper = qgetenv("NO_PROXY");
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    qputenv("all_proxy", QStringLiteral("socks5h://127.0.0.1:%1").arg(proxy.port()).toUtf8());
    HttpRequest direct = request(QString(), QString());
    direct.proxy = ProxySettings();
    const FetchResult throughEnvironment = fetch(direct);
    direct.proxy->mode = ProxySettings::Mode::None;
    const FetchResult withoutProxy = fetch(direct);
    qunsetenv("all_proxy");
    if (!noProxy.isNull())
        qputenv("no_proxy", noProxy);
    if (!noProxyUpper.isNull())
        qputenv("NO_PROXY", noProxyUpper);
    ASSERT_TRUE(throughEnvironment.completed);
    EXPECT_TRUE(throughEnvironment.error) << "the environment's proxy (asking for a password) was not used";
    ASSERT_TRUE(withoutProxy.completed);
    EXPECT_FALSE(withoutProxy.error);
    EXPECT_EQ(withoutProxy.body, "through the proxy");
}

} // namespace
