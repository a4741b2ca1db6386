import QtQuick
import QtQuick.Controls
import Pelumbra

// The settings window around the one manager.
ApplicationWindow {
    id: window

    required property DownloadManager manager

    width: 556
    height: 640
    minimumWidth: 556
    minimumHeight: 360
    title: qsTr("Settings")
    color: Theme.ink
    locale: Qt.locale(AppSettings.localeName) // qmllint disable type
    palette: WindowPalette {}

    SettingsView {
        id: view
        anchors.fill: parent
        manager: window.manager
    }

    // The browsers may have been set up elsewhere (pelumbra --install-browser-integration).
    onActiveChanged: if (window.active) view.browsers.refresh()

    // Ctrl+W and Escape close the window.
    Shortcut {
        sequences: [StandardKey.Close, "Escape"]
        onActivated: window.close()
    }
}
