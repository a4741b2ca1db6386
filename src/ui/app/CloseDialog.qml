import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// Asked when the last main window closes while transfers run: quit and pause them, keep
// downloading in the background (only where a tray icon can be shown), or stay. Escape stays.
Dialog {
    id: root

    objectName: "closeDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 80 : 480)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: qsTr("Quit Pelumbra?")
    onOpened: stayButton.forceActiveFocus()

    property string question

    function ask() {
        question = AppShell.closeQuestion()
        open()
    }

    background: Rectangle {
        radius: 12
        color: Theme.panelRaised
        border.width: 1
        border.color: Theme.subtleLine
    }
    header: Text {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: root.title
        font: Theme.sectionTitle
        color: Theme.primaryText
    }
    contentItem: Text {
        objectName: "closeQuestion"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.title
        Accessible.description: text
        text: root.question + " " + (AppShell.trayAvailable
              ? qsTr("Quitting pauses them; they can resume at the next start. In the background they go on, with an icon in the tray.")
              : qsTr("Quitting pauses them; they can resume at the next start."))
        wrapMode: Text.Wrap
        font: Theme.body
        color: Theme.secondaryText
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 32
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            DialogButton {
                id: stayButton
                objectName: "closeStay"
                text: qsTr("Cancel")
                fill: Theme.panel
                textColor: Theme.primaryText
                onClicked: root.close()
            }
            DialogButton {
                objectName: "closeBackground"
                visible: AppShell.trayAvailable
                text: qsTr("Keep Downloading in Background")
                fill: Theme.sky
                onClicked: {
                    root.close()
                    AppShell.keepInBackground()
                }
            }
            DialogButton {
                objectName: "closeQuit"
                text: qsTr("Quit and Pause")
                fill: Theme.amber
                onClicked: {
                    root.close()
                    AppShell.quitAndPause()
                }
            }
        }
    }
}
