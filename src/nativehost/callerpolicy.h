#pragma once

#include <QString>
#include <QStringList>

namespace pelumbra::nativehost {

// Our extension, as the browsers name it: Chromium by the id its manifest key pins, Firefox by
// the add-on id of its manifest.
inline constexpr const char *kChromiumExtensionId = "gfjbfcknpdclocghhcpndmfjhjnlgogd";
inline constexpr const char *kFirefoxAddonId = "browser-integration@pelumbra";
// The host's name in the host manifests and in the extension's connectNative calls.
inline constexpr const char *kHostName = "org.pelumbra.native_host";

QString chromiumOrigin(); // "chrome-extension://<id>/"

// Whether the browser started the host for our extension. Chromium passes the caller's origin
// as the first argument (and may add options after it); Firefox passes the host manifest's
// path and then the add-on id. `caller` names who called, for a refusal.
bool isAllowedCaller(const QStringList &arguments, QString *caller);

} // namespace pelumbra::nativehost
