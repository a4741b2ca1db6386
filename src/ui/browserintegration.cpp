/*
 * Reports and performs the browser setup that lets browsers reach the host program. browserStates
 * asks, for each known browser place, whether its manifest names m_hostPath. install writes the
 * manifests and keeps the report lines for the settings page. The command-line function performs
 * the same install and prints the report instead.
 */
#include "ui/browserintegration.h"

#include "nativehost/hostmanifests.h"
#include "platform/language.h"

#include <QTextStream>

namespace pelumbra::ui {

// Starts from the installed host path, which setHostPath can replace.
BrowserIntegrationView::BrowserIntegrationView(QObject *parent)
    : QObject(parent), m_hostPath(nativehost::installedHostPath())
{
}

void BrowserIntegrationView::setHostPath(const QString &path)
{
    m_hostPath = path;
    // changed is emitted even for an unchanged path, so QML re-reads browserStates and lastReport.
    emit changed();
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

QStringList BrowserIntegrationView::browserStates() const
{
    QStringList states;
    for (const nativehost::ManifestPlace &place : nativehost::userPlaces()) {
        // There is one line per place, in the order userPlaces gives them.
        states << (nativehost::isInstalled(place, m_hostPath)
                       ? translate("BrowserIntegration", "%1: set up").arg(place.browserName)
                       : translate("BrowserIntegration", "%1: not set up").arg(place.browserName));
    }
    return states;
}

void BrowserIntegrationView::install()
{
    // Each install replaces the previous report. The shared changed signal also refreshes
    // browserStates to show the new manifests.
    m_lastReport = nativehost::installForUser(m_hostPath).lines.join(QLatin1Char('\n'));
    emit changed();
}

int installBrowserIntegrationCommand()
{
    const nativehost::InstallReport report = nativehost::installForUser(nativehost::installedHostPath());
    // The report goes to stdout on success and to stderr on failure, and the exit status is 0 or 1
    // to match.
    QTextStream((report.ok ? stdout : stderr)) << report.lines.join(QLatin1Char('\n')) << '\n';
    return report.ok ? 0 : 1;
}

} // namespace pelumbra::ui
