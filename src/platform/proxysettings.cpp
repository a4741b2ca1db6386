/*
 * Parses a typed proxy address into ProxySettings, checks them, writes them back as an address
 * without credentials, and turns them into libcurl options. fromUrl looks the scheme up in a fixed
 * table and then runs problem() on the result, so parsed settings pass the same checks as
 * hand-built ones; CurlProxyOptions::from relies on address() in the Manual case.
 */
#include "platform/proxysettings.h"

#include "platform/language.h"

#include <QUrl>

namespace pelumbra::platform {

namespace {

struct Scheme
{
    const char *name;
    ProxySettings::Kind kind;
    bool resolveThroughProxy;
    int defaultPort;
};

constexpr Scheme kSchemes[] = {
    {"http", ProxySettings::Kind::Http, true, 1080},
    {"https", ProxySettings::Kind::Https, true, 443},
    {"socks5", ProxySettings::Kind::Socks5, false, 1080},
    {"socks5h", ProxySettings::Kind::Socks5, true, 1080},
};

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

std::variant<ProxySettings, QString> ProxySettings::fromUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString withScheme = trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("http://") + trimmed;
    const QUrl url(withScheme, QUrl::StrictMode);
    const auto notAProxy = [&] {
        return translate("Proxy",
                         "“%1” is not a proxy address: write [http|https|socks5|socks5h]://[user:password@]host[:port].")
            .arg(text);
    };
    // Only a bare authority is accepted: a path other than "/", a query or a fragment means the
    // text is not a proxy address.
    if (trimmed.isEmpty() || !url.isValid() || url.host().isEmpty() || (!url.path().isEmpty() && url.path() != u"/")
        || url.hasQuery() || url.hasFragment())
        return notAProxy();
    for (const Scheme &scheme : kSchemes) {
        if (url.scheme() != QLatin1String(scheme.name))
            continue;
        ProxySettings settings;
        settings.mode = Mode::Manual;
        settings.kind = scheme.kind;
        settings.resolveThroughProxy = scheme.resolveThroughProxy;
        settings.host = url.host();
        settings.port = url.port(scheme.defaultPort);
        settings.user = url.userName();
        settings.password = url.password();
        // Host, port and credentials taken from the URL still go through problem(), so fromUrl
        // never returns settings that problem() would reject.
        if (const QString why = settings.problem(); !why.isEmpty())
            return why;
        return settings;
    }
    return translate("Proxy", "Unknown proxy type “%1”: use http, https, socks5 or socks5h.").arg(url.scheme());
}

QString ProxySettings::problem() const
{
    // System and None carry no address, so there is nothing to check.
    if (mode != Mode::Manual)
        return QString();
    if (host.isEmpty() || hasControlCharacters(host) || host.contains(u'/') || host.contains(u'@'))
        return translate("Proxy", "The proxy needs a host name or address.");
    if (port < 1 || port > 65535)
        return translate("Proxy", "The proxy port must be a number from 1 to 65535.");
    if (hasControlCharacters(user) || hasControlCharacters(password))
        return translate("Proxy", "The proxy user name and password cannot contain control characters.");
    return QString();
}

QString ProxySettings::address() const
{
    if (mode != Mode::Manual)
        return QString();
    QString scheme = QStringLiteral("http");
    if (kind == Kind::Https)
        scheme = QStringLiteral("https");
    else if (kind == Kind::Socks5)
        scheme = resolveThroughProxy ? QStringLiteral("socks5h") : QStringLiteral("socks5");
    // An IPv6 address is written in brackets.
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return scheme + QStringLiteral("://") + shownHost + u':' + QString::number(port);
}

CurlProxyOptions CurlProxyOptions::from(const ProxySettings &settings)
{
    CurlProxyOptions options;
    switch (settings.mode) {
    case ProxySettings::Mode::System:
        break;
    case ProxySettings::Mode::None:
        // Unlike System, setting the proxy option to an empty value stops libcurl from taking a
        // proxy from http_proxy and the related variables.
        options.setProxy = true;
        break;
    case ProxySettings::Mode::Manual:
        options.setProxy = true;
        options.ignoreNoProxy = true;
        options.proxy = settings.address().toUtf8();
        // Given apart from the address, so no character of them needs escaping.
        options.user = settings.user.toUtf8();
        options.password = settings.password.toUtf8();
        break;
    }
    return options;
}

} // namespace pelumbra::platform
