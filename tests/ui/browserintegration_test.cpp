/*
 * Drives the browser-integration settings view against a temporary home and a temporary system
 * directory. Each browser row carries a "state" line and a "ready" flag, and refresh re-reads the
 * manifests. install writes the per-user manifests, emits statesChanged once, and fills report
 * with where they went or why nothing could be set up.
 */
#include "nativehost/hostmanifests.h"
#include "support/testenvironment.h"
#include "ui/settings/browserintegration.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace pelumbra::ui {
namespace {

// Collects the "state" text of every row in the order the view lists them, so one comparison
// covers all browsers.
QStringList states(const BrowserIntegrationView &view)
{
    QStringList lines;
    for (const QVariant &row : view.browsers())
        lines << row.toMap().value(QStringLiteral("state")).toString();
    return lines;
}

TEST(BrowserIntegrationView, ShowsEachBrowserAndSetsThemUpForTheUser)
{
    // Any program that can be run stands in for the host: this test's own.
    const QString host = QCoreApplication::applicationFilePath();
    const QString system = test::temporaryHome() + QStringLiteral("/system-hosts");
    BrowserIntegrationView view;
    view.setHostPath(host);
    // Only one browser is given a system-wide place, so only its row can read "set up for every
    // user"; the others have nowhere to look.
    view.setSystemPlaces({{nativehost::Browser::Firefox, QStringLiteral("Firefox"), system}});
    EXPECT_EQ(states(view), (QStringList{QStringLiteral("Chromium: not set up"), QStringLiteral("Google Chrome: not set up"), QStringLiteral("Firefox: not set up")}));
    EXPECT_FALSE(view.browsers().first().toMap().value(QStringLiteral("ready")).toBool());

    // A system-wide install counts for every user.
    QDir().mkpath(system);
    ASSERT_TRUE(nativehost::writeManifest(QStringLiteral("firefox"), host, system + QStringLiteral("/org.pelumbra.native_host.json")));
    // The manifest was written after the view read its states, so refresh is needed before the row
    // shows it.
    view.refresh();
    EXPECT_EQ(states(view).last(), QStringLiteral("Firefox: set up for every user"));

    QSignalSpy changed(&view, &BrowserIntegrationView::statesChanged);
    view.install();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(states(view), (QStringList{QStringLiteral("Chromium: set up"), QStringLiteral("Google Chrome: set up"), QStringLiteral("Firefox: set up")}));
    EXPECT_FALSE(view.reportIsError());
    // The report names the per-user directory a manifest was written to, and is printed when the
    // check fails.
    EXPECT_TRUE(view.report().contains(QLatin1String(".mozilla/native-messaging-hosts"))) << view.report().toStdString();
}

TEST(BrowserIntegrationView, MissingHostProgramIsSaidAndNothingIsSetUp)
{
    BrowserIntegrationView view;
    // An empty host path is what makes install fail here; the report then names the host program
    // it could not find.
    view.setHostPath(QString());
    view.setSystemPlaces({});
    view.install();
    EXPECT_TRUE(view.reportIsError());
    EXPECT_TRUE(view.report().contains(QLatin1String("pelumbra-native-host"))) << view.report().toStdString();
    for (const QVariant &row : view.browsers())
        EXPECT_FALSE(row.toMap().value(QStringLiteral("ready")).toBool());
    EXPECT_FALSE(view.title().isEmpty());
}

} // namespace
} // namespace pelumbra::ui
