/*
 * Builds and installs the JSON manifests through which Chromium, Google Chrome and Firefox find
 * pelumbra-native-host. hostManifest() gives the text for one browser; writeManifest() and
 * installForUser() write it through QSaveFile, the latter into each folder from userPlaces().
 * isSetUp() reads a manifest back to check it.
 */
#include "nativehost/hostmanifests.h"

#include "nativehost/callerpolicy.h"
#include "platform/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace pelumbra::nativehost {

QString ManifestPlace::file() const
{
    // For example folder "/x" gives "/x/org.pelumbra.native_host.json", the name the browsers look
    // up from the host's name.
    return QDir(folder).filePath(QLatin1String(kHostName) + QStringLiteral(".json"));
}

QByteArray hostManifest(Browser browser, const QString &hostPath)
{
    QJsonObject manifest{
        {QStringLiteral("name"), QLatin1String(kHostName)},
        {QStringLiteral("description"), QStringLiteral("Pelumbra download manager")},
        {QStringLiteral("path"), hostPath},
        {QStringLiteral("type"), QStringLiteral("stdio")},
    };
    // Google Chrome takes the Chromium form; only Firefox gets allowed_extensions.
    if (browser == Browser::Firefox)
        manifest.insert(QStringLiteral("allowed_extensions"), QJsonArray{QLatin1String(kFirefoxAddonId)});
    else
        manifest.insert(QStringLiteral("allowed_origins"), QJsonArray{chromiumOrigin()});
    return QJsonDocument(manifest).toJson(QJsonDocument::Indented);
}

bool writeManifest(const QString &browser, const QString &hostPath, const QString &file)
{
    QSaveFile out(file);
    // Any text other than "firefox", in that exact letter case, gives the Chromium form.
    const Browser kind = browser == QLatin1String("firefox") ? Browser::Firefox : Browser::Chromium;
    // QSaveFile writes to a temporary file and replaces `file` only on commit, so a failed write
    // leaves the old manifest as it was.
    return out.open(QIODevice::WriteOnly) && out.write(hostManifest(kind, hostPath)) >= 0 && out.commit();
}

QList<ManifestPlace> userPlaces()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString home = QDir::homePath();
    return {
        {Browser::Chromium, QStringLiteral("Chromium"), config + QStringLiteral("/chromium/NativeMessagingHosts")},
        {Browser::GoogleChrome, QStringLiteral("Google Chrome"), config + QStringLiteral("/google-chrome/NativeMessagingHosts")},
        {Browser::Firefox, QStringLiteral("Firefox"), home + QStringLiteral("/.mozilla/native-messaging-hosts")},
    };
}

QList<ManifestPlace> systemPlaces()
{
    return {
        {Browser::Chromium, QStringLiteral("Chromium"), QStringLiteral(PELUMBRA_CHROMIUM_HOSTS_DIR)},
        {Browser::GoogleChrome, QStringLiteral("Google Chrome"), QStringLiteral(PELUMBRA_CHROME_HOSTS_DIR)},
        {Browser::Firefox, QStringLiteral("Firefox"), QStringLiteral(PELUMBRA_FIREFOX_HOSTS_DIR)},
    };
}

QString installedHostPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pelumbra-native-host"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("pelumbra-native-host"));
}

InstallReport installForUser(const QString &hostPath)
{
    InstallReport report;
    // Without a host path nothing is written: one line, and ok is false.
    if (hostPath.isEmpty()) {
        report.ok = false;
        report.lines << translate("BrowserIntegration", "pelumbra-native-host was not found; install Pelumbra completely first.");
        return report;
    }
    for (const ManifestPlace &place : userPlaces()) {
        // A failed mkpath shows up as the open below failing, reported with the file's error
        // string.
        QDir().mkpath(place.folder);
        QSaveFile file(place.file());
        const bool written = file.open(QIODevice::WriteOnly) && file.write(hostManifest(place.browser, hostPath)) >= 0 && file.commit();
        // Every place is tried even after a failure, so the report holds one line per browser and
        // ok is false if any one failed.
        if (written) {
            report.lines << translate("BrowserIntegration", "%1: set up (%2)").arg(place.browserName, place.file());
        } else {
            report.ok = false;
            report.lines << translate("BrowserIntegration", "%1: could not write %2: %3").arg(place.browserName, place.file(), file.errorString());
        }
    }
    return report;
}

bool isSetUp(const ManifestPlace &place)
{
    QFile file(place.file());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Text that is not a JSON object gives an empty object, whose name does not match, so the
    // place counts as not set up.
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    return manifest.value(QStringLiteral("name")).toString() == QLatin1String(kHostName)
        && QFileInfo(manifest.value(QStringLiteral("path")).toString()).isExecutable();
}

} // namespace pelumbra::nativehost
