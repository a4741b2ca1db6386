import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// Shown while pelumbra-cli owns the engine: what is going on, and a way out.
ApplicationWindow {
    id: window

    required property EngineWait wait

    width: 460
    height: 220
    minimumWidth: 420
    minimumHeight: 200
    title: window.wait.title
    color: Theme.ink
    palette: WindowPalette {}
    onClosing: window.wait.quit()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: window.wait.title
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.primaryText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "engineWaitMessage"
            Layout.fillWidth: true
            text: window.wait.message
            color: Theme.secondaryText
            wrapMode: Text.Wrap
        }
        RowLayout {
            spacing: 10
            BusyIndicator {
                running: true
                Accessible.name: window.wait.waitingText
                implicitWidth: 22
                implicitHeight: 22
            }
            Text {
                text: window.wait.waitingText
                color: Theme.secondaryText
            }
        }
        Item { Layout.fillHeight: true }
        TextButton {
            Layout.alignment: Qt.AlignRight
            text: window.wait.quitText
            onClicked: window.wait.quit()
        }
    }
}
