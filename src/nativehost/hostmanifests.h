#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pelumbra::nativehost {

// The browsers that start pelumbra-native-host, and where each one looks for its manifest.
enum class Browser { Chromium,
                     GoogleChrome,
                     Firefox };

struct ManifestPlace
{
    Browser browser;
    QString browserName; // "Chromium", "Google Chrome", "Firefox"
    QString folder;      // where the browser reads <host name>.json
    QString file() const;
};

// The host manifest: name, path of the host program, stdio, and the one extension allowed
// (Chromium: allowed_origins with its origin; Firefox: allowed_extensions with its add-on id).
QByteArray hostManifest(Browser browser, const QString &hostPath);

// Writes the manifest for "chromium" or "firefox" to `file`; false when it cannot.
bool writeManifest(const QString &browser, const QString &hostPath, const QString &file);

// The folders of the current user (under HOME and XDG_CONFIG_HOME).
QList<ManifestPlace> userPlaces();
// The system-wide folders, where `cmake --install` puts the manifests for every user.
QList<ManifestPlace> systemPlaces();

// The installed host program: beside the running program, else on PATH; empty when neither.
QString installedHostPath();

// Writes the manifests for the current user. The text says what was done or what failed,
// one line per browser.
struct InstallReport
{
    bool ok = true;
    QStringList lines;
};
InstallReport installForUser(const QString &hostPath);

// Whether the browser finds a working host at this place: a manifest of our host whose
// program exists and can be run.
bool isSetUp(const ManifestPlace &place);

} // namespace pelumbra::nativehost
