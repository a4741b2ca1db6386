/*
 * Shows whether each browser can reach the native messaging host, and runs the per-user setup from
 * the settings or the command line. The host path and the system-wide places are captured once, at
 * construction, while the per-user places are read again on every browsers() call. install stores
 * its report and emits statesChanged, so QML re-reads both the browser rows and the report.
 */
#include "ui/settings/browserintegration.h"

#include "platform/language.h"
#include "ui/app/appsettings.h"

#include <QTextStream>
#include <QVariantMap>

#include <algorithm>

namespace pelumbra::ui {

BrowserIntegrationView::BrowserIntegrationView(QObject *parent)
    : QObject(parent), m_hostPath(nativehost::installedHostPath()), m_systemPlaces(nativehost::systemPlaces())
{
    // The browser rows carry translated state text, so a language change re-emits statesChanged as
    // well as textsChanged.
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, [this] {
        emit textsChanged();
        emit statesChanged();
    });
}

void BrowserIntegrationView::setSystemPlaces(const QList<nativehost::ManifestPlace> &places)
{
    m_systemPlaces = places;
    emit statesChanged();
}

QString BrowserIntegrationView::title() const
{
    return translate("BrowserIntegration", "Browser Integration");
}

QString BrowserIntegrationView::explanation() const
{
    return translate("BrowserIntegration",
                     "With the Pelumbra extension in Chromium or Firefox, downloads above the size you choose there "
                     "and links from the menu \"Download with Pelumbra\" come here, with the site's cookies.");
}

QString BrowserIntegrationView::installText() const
{
    return translate("BrowserIntegration", "Set Up Browsers");
}

QString BrowserIntegrationView::installDescription() const
{
    return translate("BrowserIntegration", "Lets Chromium, Google Chrome and Firefox reach Pelumbra for your user.");
}

QVariantList BrowserIntegrationView::browsers() const
{
    QVariantList rows;
    // There is one row per user place, in userPlaces order. The first system place with the same
    // browser value is its system-wide counterpart.
    for (const nativehost::ManifestPlace &place : nativehost::userPlaces()) {
        const auto system = std::find_if(m_systemPlaces.cbegin(), m_systemPlaces.cend(),
                                         [&](const nativehost::ManifestPlace &each) { return each.browser == place.browser; });
        const bool forUser = nativehost::isSetUp(place);
        const bool forEveryone = system != m_systemPlaces.cend() && nativehost::isSetUp(*system);
        QString state = translate("BrowserIntegration", "%1: not set up").arg(place.browserName);
        // A per-user setup wins over a system-wide one when both exist.
        if (forUser)
            state = translate("BrowserIntegration", "%1: set up").arg(place.browserName);
        else if (forEveryone)
            state = translate("BrowserIntegration", "%1: set up for every user").arg(place.browserName);
        rows.append(QVariantMap{{QStringLiteral("name"), place.browserName},
                                {QStringLiteral("state"), state},
                                {QStringLiteral("ready"), forUser || forEveryone}});
    }
    return rows;
}

void BrowserIntegrationView::install()
{
    // The report replaces the previous one and stays until the next install.
    m_report = nativehost::installForUser(m_hostPath);
    emit statesChanged();
}

int installBrowserIntegrationCommand()
{
    const nativehost::InstallReport report = nativehost::installForUser(nativehost::installedHostPath());
    // The report lines go to stdout on success and to stderr on failure. The return value becomes
    // the process exit status: 0 or 1.
    QTextStream(report.ok ? stdout : stderr) << report.lines.join(QLatin1Char('\n')) << '\n';
    return report.ok ? 0 : 1;
}

} // namespace pelumbra::ui
