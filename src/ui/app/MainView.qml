import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The content of a main window: sidebar, then the top bar over the scrolling page.
Rectangle {
    id: root

    required property DownloadManager manager
    readonly property MainViewState view: viewState
    signal settingsRequested()

    implicitWidth: 1030
    implicitHeight: 700
    color: Theme.ink

    MainViewState {
        id: viewState
        manager: root.manager
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            Layout.fillHeight: true
            Layout.preferredWidth: 228
            view: viewState
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.subtleLine
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            TopBar {
                id: topBar
                Layout.fillWidth: true
                view: viewState
                onSettingsRequested: root.settingsRequested()
            }

            FinishNotice {
                objectName: "finishNotice"
                Layout.fillWidth: true
                action: topBar.finishAction
            }

            Flickable {
                id: page
                objectName: "converterPage"
                visible: viewState.selectedSection === "converter"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: pageContent.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: pageContent
                    x: 24
                    y: 20
                    width: page.width - 48
                    spacing: 18

                    Loader {
                        Layout.fillWidth: true
                        active: page.visible
                        visible: active
                        sourceComponent: Component { ConverterSection {} }
                    }
                }
            }

            DownloadsPage {
                id: downloads
                visible: viewState.selectedSection !== "converter"
                Layout.fillWidth: true
                Layout.fillHeight: true
                view: viewState
            }
        }
    }

    MessageAlert {
        view: viewState
    }
    ConfirmDialog {
        confirmation: viewState.confirmation
    }
    RowInputDialog {
        input: viewState.rowInput
    }
    PassingNotice {
        view: viewState
    }
}
