/*
 * Keeps the proxy that requests use and hands every change to the HTTP client through apply, which
 * also emits changed. Construction reads mode, kind, host, port, user and the name-resolution flag
 * from the preferences, switches to the system proxy when that entry reports a problem, and
 * applies it at once. For a manual proxy with a user it then reads the password from the keyring
 * asynchronously; isReady is false until that answer, after which ready is emitted. choose checks,
 * stores and applies settings, while override applies them for this process only and keeps a late
 * keyring answer out of them.
 */
#include "manager/proxychoice.h"

#include "manager/preferencekeys.h"
#include "platform/httpclient.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"

namespace pelumbra {

namespace {

using platform::ProxySettings;

// A value's place in these lists is its enum value: storedIndex turns stored text into the enum
// and choose turns it back with at(int(...)), so the order must follow ProxySettings::Mode and
// Kind.
const QStringList kModes{QStringLiteral("system"), QStringLiteral("none"), QStringLiteral("manual")};
const QStringList kKinds{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("socks5")};

// The stored text's place in `values`, or `fallback` for an absent or unknown one.
int storedIndex(const QString &key, const QStringList &values, int fallback)
{
    // indexOf compares case-sensitively, so a stored "SOCKS5" is not found and gives -1, which
    // maps to the fallback.
    const qsizetype index = values.indexOf(platform::Preferences::text(key).value_or(QString()));
    return index < 0 ? fallback : int(index);
}

} // namespace

ProxyChoice::ProxyChoice(platform::HttpClient &http, QObject *parent) : QObject(parent), m_http(http)
{
    load();
}

void ProxyChoice::load()
{
    using platform::Preferences;
    ProxySettings stored;
    stored.mode = ProxySettings::Mode(storedIndex(preferencekeys::proxyMode, kModes, 0));
    stored.kind = ProxySettings::Kind(storedIndex(preferencekeys::proxyKind, kKinds, 0));
    stored.host = Preferences::text(preferencekeys::proxyHost).value_or(QString());
    // An out-of-range port is pulled into 0..65535: 70000 becomes 65535 and -1 becomes 0.
    stored.port = int(std::clamp<qint64>(Preferences::integer(preferencekeys::proxyPort).value_or(0), 0, 65535));
    stored.user = Preferences::text(preferencekeys::proxyUser).value_or(QString());
    // With nothing stored, host names are resolved through the proxy.
    stored.resolveThroughProxy = Preferences::boolean(preferencekeys::proxyResolvesNames).value_or(true);
    // A damaged manual entry is not used: the requests go the environment's way meanwhile.
    if (!stored.problem().isEmpty())
        stored.mode = ProxySettings::Mode::System;
    m_settings = stored;
    // The settings take effect before the password is known; the queue waits on isReady rather
    // than on this call.
    apply();
    if (m_settings.mode != ProxySettings::Mode::Manual || m_settings.user.isEmpty())
        return;
    // Cleared in the callback, which makes isReady true again.
    m_readingPassword = true;
    secrets().read(QLatin1String(kPasswordKey), [this](std::optional<QString> secret, const QString &error) {
        m_readingPassword = false;
        setKeyringProblem(error);
        // The keyring error is recorded even when a password came back. An override made while the
        // read was pending is kept as it is.
        if (secret && !m_overridden) {
            m_settings.password = *secret;
            apply();
        }
        // Emitted whether or not a password was found, so the queue never waits on a failed
        // keyring.
        emit ready();
    });
}

QString ProxyChoice::choose(const ProxySettings &settings)
{
    using platform::Preferences;
    // Unusable settings return their problem before anything is written, leaving the preferences
    // and the current proxy as they were.
    if (const QString problem = settings.problem(); !problem.isEmpty())
        return problem;
    // For the system or no proxy only the mode is written; the manual fields keep their earlier
    // stored values.
    Preferences::setText(preferencekeys::proxyMode, kModes.at(int(settings.mode)));
    if (settings.mode == ProxySettings::Mode::Manual) {
        Preferences::setText(preferencekeys::proxyKind, kKinds.at(int(settings.kind)));
        Preferences::setText(preferencekeys::proxyHost, settings.host);
        Preferences::setInteger(preferencekeys::proxyPort, settings.port);
        Preferences::setText(preferencekeys::proxyUser, settings.user);
        Preferences::setBoolean(preferencekeys::proxyResolvesNames, settings.resolveThroughProxy);
        // The keyring may answer after this object is gone; the QPointer turns that answer into
        // nothing.
        const auto answered = [self = QPointer(this)](const QString &error) {
            if (self)
                self->setKeyringProblem(error);
        };
        // Without a user or a password any stored password is removed rather than kept.
        if (settings.user.isEmpty() || settings.password.isEmpty())
            secrets().remove(QLatin1String(kPasswordKey), answered);
        else
            secrets().write(QLatin1String(kPasswordKey), settings.password, answered);
    }
    // A stored choice ends an earlier override.
    m_overridden = false;
    m_settings = settings;
    apply();
    return QString();
}

void ProxyChoice::override(const ProxySettings &settings)
{
    m_overridden = true;
    m_settings = settings;
    apply();
}

void ProxyChoice::apply()
{
    m_http.setProxy(m_settings);
    emit changed();
}

platform::SecretStore &ProxyChoice::secrets()
{
    // Created on first use, as a child of this object.
    if (!m_secrets)
        m_secrets = new platform::SecretStore(this);
    return *m_secrets;
}

void ProxyChoice::setKeyringProblem(const QString &problem)
{
    // Only a different text emits changed, so repeated identical errors stay quiet.
    if (problem == m_keyringProblem)
        return;
    m_keyringProblem = problem;
    emit changed();
}

} // namespace pelumbra
