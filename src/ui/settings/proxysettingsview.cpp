/*
 * Exposes the manager's proxy choice to QML. Every read goes through current(), which returns the
 * manager's ProxySettings, or a default-constructed one when no manager is set. Every property
 * notifies on the single changed signal, so QML rereads all of them at once. That signal fires
 * when the manager is replaced, when it reports proxyChanged, when the interface language changes,
 * and after each apply. apply builds a ProxySettings from the form's fields, hands it to
 * chooseProxy and keeps the answer as the problem text.
 */
#include "ui/settings/proxysettingsview.h"

#include "platform/language.h"
#include "ui/app/appsettings.h"

namespace pelumbra::ui {

using platform::ProxySettings;

ProxySettingsView::ProxySettingsView(QObject *parent) : QObject(parent)
{
    // The labels are translated on every read, so a language switch only has to make QML read them
    // again.
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, &ProxySettingsView::changed);
}

void ProxySettingsView::setManager(DownloadManager *manager)
{
    // The same manager again: no reconnect and no signal.
    if (manager == m_manager)
        return;
    // Drops every connection from the old manager to this view, so its proxyChanged no longer
    // reaches this view.
    if (m_manager)
        disconnect(m_manager, nullptr, this, nullptr);
    m_manager = manager;
    if (m_manager)
        connect(m_manager, &DownloadManager::proxyChanged, this, &ProxySettingsView::changed);
    // Also emitted for a null manager, so the form falls back to the default values.
    emit changed();
}

namespace {
ProxySettings current(const DownloadManager *manager)
{
    return manager ? manager->proxy() : ProxySettings();
}
} // namespace

QString ProxySettingsView::title() const
{
    return translate("ProxySettingsView", "Proxy");
}

QStringList ProxySettingsView::modeLabels() const
{
    return {translate("ProxySettingsView", "Use the system's proxy (environment)"),
            translate("ProxySettingsView", "No proxy"), translate("ProxySettingsView", "Manual proxy")};
}

int ProxySettingsView::modeIndex() const
{
    // The index is the enum's underlying value, so modeLabels is listed in the order of
    // ProxySettings::Mode.
    return int(current(m_manager).mode);
}

QStringList ProxySettingsView::kindLabels() const
{
    return {QStringLiteral("HTTP"), QStringLiteral("HTTPS"), QStringLiteral("SOCKS5")};
}

int ProxySettingsView::kindIndex() const
{
    return int(current(m_manager).kind);
}

QString ProxySettingsView::host() const
{
    return current(m_manager).host;
}

QString ProxySettingsView::port() const
{
    const int port = current(m_manager).port;
    // Zero or a negative port shows an empty field. A non-numeric port is stored as 0 by apply and
    // so reads back empty.
    return port > 0 ? QString::number(port) : QString();
}

QString ProxySettingsView::user() const
{
    return current(m_manager).user;
}

bool ProxySettingsView::resolveThroughProxy() const
{
    return current(m_manager).resolveThroughProxy;
}

QString ProxySettingsView::hostLabel() const
{
    return translate("ProxySettingsView", "Host");
}

QString ProxySettingsView::portLabel() const
{
    return translate("ProxySettingsView", "Port");
}

QString ProxySettingsView::userLabel() const
{
    return translate("ProxySettingsView", "User (optional)");
}

QString ProxySettingsView::passwordLabel() const
{
    return translate("ProxySettingsView", "Password");
}

QString ProxySettingsView::passwordPlaceholder() const
{
    // No property returns the password. When one is stored, the placeholder tells the user that
    // leaving the field blank keeps it.
    return current(m_manager).password.isEmpty() ? QString() : translate("ProxySettingsView", "Unchanged");
}

QString ProxySettingsView::resolveLabel() const
{
    return translate("ProxySettingsView", "Look up host names through the proxy (SOCKS5)");
}

QString ProxySettingsView::applyTitle() const
{
    return translate("ProxySettingsView", "Apply");
}

QString ProxySettingsView::keyringProblem() const
{
    return m_manager ? m_manager->proxyKeyringProblem() : QString();
}

bool ProxySettingsView::apply(int mode, int kind, const QString &host, const QString &port, const QString &user,
                              const QString &password, bool resolveThroughProxy)
{
    // Without a manager nothing is applied, and problem keeps its old text.
    if (!m_manager)
        return false;
    const ProxySettings before = m_manager->proxy();
    ProxySettings chosen;
    // Indices from QML are clamped to the three entries: 5 becomes 2, and -1 becomes 0.
    chosen.mode = ProxySettings::Mode(std::clamp(mode, 0, 2));
    chosen.kind = ProxySettings::Kind(std::clamp(kind, 0, 2));
    chosen.host = host.trimmed();
    bool numeric = false;
    // " 8080 " is trimmed and gives 8080. "abc" or an empty field fails to parse and leaves port
    // 0.
    chosen.port = port.trimmed().toInt(&numeric);
    if (!numeric)
        chosen.port = 0;
    chosen.user = user.trimmed();
    // Example: the stored user is "bob" with a password. Form user "bob" with a blank password
    // keeps the stored one; form user "alice" with a blank password gets an empty one. The user is
    // compared after trimming.
    chosen.password = password.isEmpty() && chosen.user == before.user ? before.password : password;
    chosen.resolveThroughProxy = resolveThroughProxy;
    // For any mode but manual, the form's address fields are discarded and the previous ones are
    // kept with the new mode.
    if (chosen.mode != ProxySettings::Mode::Manual) {
        // Only the mode changes; the manual entry stays for the next time.
        ProxySettings kept = before;
        kept.mode = chosen.mode;
        chosen = kept;
    }
    // An empty answer from chooseProxy means the choice was taken, and that emptiness is the
    // return value.
    m_problem = m_manager->chooseProxy(chosen);
    // Emitted even when the choice is refused, so the new problem text is shown.
    emit changed();
    return m_problem.isEmpty();
}

} // namespace pelumbra::ui
