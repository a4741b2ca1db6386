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
    // Small enough for half a screen side by side; the sidebar and the rows fit down to this.
    minimumWidth: 720
    minimumHeight: 520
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

    // The last window asks before running transfers stop with the application.
    onClosing: (close) => {
        if (!AppShell.inBackground && AppShell.asksBeforeClosing(window)) {
            close.accepted = false
            closeDialog.ask()
        }
    }
    CloseDialog {
        id: closeDialog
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
