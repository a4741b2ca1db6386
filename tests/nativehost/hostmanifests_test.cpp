/*
 * Checks the native-messaging host manifests: their JSON per browser and their per-user install.
 * The Chromium manifest lists allowed_origins and the Firefox one allowed_extensions, each with
 * exactly one entry and without the other browser's key. The install test works under
 * test::temporaryHome: isSetUp is false before installForUser, true after, and false again once a
 * manifest names a program that does not exist.
 */
#include "nativehost/callerpolicy.h"
#include "nativehost/hostmanifests.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace pelumbra::nativehost {
namespace {

TEST(HostManifests, EachBrowserAllowsOnlyOurExtension)
{
    const QJsonObject chromium = QJsonDocument::fromJson(hostManifest(Browser::Chromium, QStringLiteral("/usr/bin/pelumbra-native-host"))).object();
    EXPECT_EQ(chromium.value(QStringLiteral("name")).toString(), QLatin1String(kHostName));
    EXPECT_EQ(chromium.value(QStringLiteral("path")).toString(), QStringLiteral("/usr/bin/pelumbra-native-host"));
    EXPECT_EQ(chromium.value(QStringLiteral("type")).toString(), QStringLiteral("stdio"));
    // The array must equal a single origin, so no extra caller is allowed.
    EXPECT_EQ(chromium.value(QStringLiteral("allowed_origins")).toArray(), QJsonArray{chromiumOrigin()});
    EXPECT_FALSE(chromium.contains(QStringLiteral("allowed_extensions")));

    const QJsonObject firefox = QJsonDocument::fromJson(hostManifest(Browser::Firefox, QStringLiteral("/h"))).object();
    EXPECT_EQ(firefox.value(QStringLiteral("allowed_extensions")).toArray(), QJsonArray{QLatin1String(kFirefoxAddonId)});
    EXPECT_FALSE(firefox.contains(QStringLiteral("allowed_origins")));
}

TEST(HostManifests, InstalledForTheUserWhereEachBrowserLooks)
{
    // The macro gives the host program's path, so installed manifests point at a file that exists.
    const QString host = QStringLiteral(PELUMBRA_NATIVE_HOST_PATH);
    for (const ManifestPlace &place : userPlaces())
        EXPECT_FALSE(isSetUp(place));
    const InstallReport report = installForUser(host);
    // On failure the report's lines are printed joined by newlines.
    EXPECT_TRUE(report.ok) << report.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(report.lines.size(), 3);
    for (const ManifestPlace &place : userPlaces()) {
        SCOPED_TRACE(place.browserName.toStdString());
        // Each place lies under the temporary home, so the test never writes into the real user's
        // browser setup.
        EXPECT_TRUE(place.file().startsWith(test::temporaryHome()));
        EXPECT_TRUE(isSetUp(place));
        // A manifest whose program is gone (an old build, an uninstalled copy) sets nothing up.
        ASSERT_TRUE(writeManifest(QStringLiteral("chromium"), test::temporaryHome() + QStringLiteral("/gone/pelumbra-native-host"),
                                  place.file()));
        EXPECT_FALSE(isSetUp(place));
    }
    // The Firefox and Chromium manifests sit at the paths those browsers read for per-user hosts.
    EXPECT_TRUE(QFile::exists(test::temporaryHome() + QStringLiteral("/.mozilla/native-messaging-hosts/org.pelumbra.native_host.json")));
    EXPECT_TRUE(QFile::exists(test::temporaryHome() + QStringLiteral("/.config/chromium/NativeMessagingHosts/org.pelumbra.native_host.json")));
}

TEST(HostManifests, NoHostProgramIsSaid)
{
    // An empty host path is refused, with exactly one report line.
    const InstallReport report = installForUser(QString());
    EXPECT_FALSE(report.ok);
    ASSERT_EQ(report.lines.size(), 1);
}

} // namespace
} // namespace pelumbra::nativehost
