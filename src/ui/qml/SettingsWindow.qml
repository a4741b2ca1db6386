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
        anchors.fill: parent
        manager: window.manager
    }

    // Ctrl+W and Escape close the window.
    Shortcut {
        sequences: [StandardKey.Close, "Escape"]
        onActivated: window.close()
    }
}
