import QtQuick
import Qt.labs.platform as Platform
import Pelumbra

// The tray icon while downloads go on without a window. It exists only where the desktop
// hosts tray icons (the StatusNotifierItem protocol); elsewhere `available` is false and the
// close question does not offer the background.
Platform.SystemTrayIcon {
    id: tray

    visible: AppShell.inBackground && available
    icon.source: "qrc:/Oriskel-logo.png"
    tooltip: qsTr("Pelumbra — downloading in the background")
    Component.onCompleted: AppShell.trayAvailable = available
    onActivated: AppShell.showMainWindow()

    menu: Platform.Menu {
        Platform.MenuItem {
            text: qsTr("Show Pelumbra")
            onTriggered: AppShell.showMainWindow()
        }
        Platform.MenuItem {
            text: qsTr("Pause All and Quit")
            onTriggered: AppShell.quitAndPause()
        }
    }
}
