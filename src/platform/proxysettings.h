#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace pelumbra::platform {

// Which proxy requests go through: the one the environment names (http_proxy, https_proxy,
// all_proxy, no_proxy: the default), none at all, or one the user gave.
struct ProxySettings
{
    enum class Mode { System,
                      None,
                      Manual };
    enum class Kind { Http,
                      Https,
                      Socks5 };

    Mode mode = Mode::System;
    Kind kind = Kind::Http;
    QString host;
    int port = 0;
    QString user; // empty: no authentication
    QString password;
    // SOCKS5 only: host names are resolved by the proxy (socks5h), so no name lookup leaves
    // this computer outside the proxy.
    bool resolveThroughProxy = true;

    // A proxy as written for curl's --proxy: "[scheme://][user[:password]@]host[:port]" with
    // scheme http (the default), https, socks5 (names resolved here) or socks5h. The port defaults
    // as in curl: 1080, 443 for https. The settings, or a readable reason why the text is not one.
    static std::variant<ProxySettings, QString> fromUrl(const QString &text);

    // Empty when the settings can be used; otherwise what is wrong, readable.
    QString problem() const;

    // "socks5h://host:1080" and so on, without user or password (for the display and the
    // preferences; the password belongs to the keyring). Empty unless Manual.
    QString address() const;

    friend bool operator==(const ProxySettings &, const ProxySettings &) = default;
};

// What the settings ask of a libcurl handle.
struct CurlProxyOptions
{
    // False: leave CURLOPT_PROXY unset, so libcurl reads the environment's variables.
    bool setProxy = false;
    QByteArray proxy; // CURLOPT_PROXY; empty switches every proxy off
    QByteArray user;  // CURLOPT_PROXYUSERNAME / CURLOPT_PROXYPASSWORD, when user is not empty
    QByteArray password;
    // CURLOPT_NOPROXY "": the chosen proxy is used for every host, whatever no_proxy says.
    bool ignoreNoProxy = false;

    static CurlProxyOptions from(const ProxySettings &settings);
};

} // namespace pelumbra::platform
