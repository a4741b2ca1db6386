#pragma once

#include "platform/proxysettings.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace pelumbra {

namespace platform {
class HttpClient;
class SecretStore;
} // namespace platform

// The proxy every request goes through: the one chosen in the settings (stored in the
// preferences, its password in the keyring), or one given for this process only
// (pelumbra-cli --proxy, --no-proxy). It hands the choice to the HTTP client, so requests
// started afterwards use it. While the stored password is being read from the keyring it is
// not ready, and the queue waits. Main thread only.
class ProxyChoice : public QObject
{
    Q_OBJECT
public:
    // The keyring entry of the proxy's password.
    static constexpr const char *kPasswordKey = "proxy-password";

    explicit ProxyChoice(platform::HttpClient &http, QObject *parent = nullptr);

    platform::ProxySettings settings() const { return m_settings; }
    bool isReady() const { return !m_readingPassword; }
    // Why the password is not kept in the keyring (none is available); empty when it is.
    QString keyringProblem() const { return m_keyringProblem; }

    // Stores the choice and uses it from now on; the password goes to the keyring. Empty when
    // done, else why the settings cannot be used (nothing is changed then).
    QString choose(const platform::ProxySettings &settings);
    // For this process only; the preferences and the keyring are left alone.
    void override(const platform::ProxySettings &settings);

signals:
    void changed();
    // The stored password was read (or could not be): the queue may start.
    void ready();

private:
    void load();
    void apply();
    platform::SecretStore &secrets();
    void setKeyringProblem(const QString &problem);

    platform::HttpClient &m_http;
    platform::ProxySettings m_settings;
    QPointer<platform::SecretStore> m_secrets; // made when the keyring is first needed
    bool m_readingPassword = false;
    bool m_overridden = false;
    QString m_keyringProblem;
};

} // namespace pelumbra
