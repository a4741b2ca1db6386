import QtQuick
import QtQuick.Controls
import Pelumbra

// One main window. Every main window has its own view state over the one manager.
ApplicationWindow {
    id: window

    required property DownloadManager manager
    readonly property alias view: mainView.view

    width: 1030
    height: 700
    minimumWidth: 950
    minimumHeight: 650
    title: "Pelumbra"
    color: Theme.ink
    locale: Qt.locale(AppSettings.localeName) // qmllint disable type
    palette: WindowPalette {}

    MainView {
        id: mainView
        anchors.fill: parent
        manager: window.manager
        onSettingsRequested: AppShell.openSettings()
    }

    Shortcut {
        sequence: StandardKey.New
        onActivated: AppShell.newWindow()
    }
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: AppShell.openSettings()
    }
}
