import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The panel at the top of the downloads page where links are entered.
Rectangle {
    id: root

    required property MainViewState view

    implicitHeight: column.implicitHeight + 28
    radius: 13
    color: Theme.panel
    border.width: 1
    border.color: root.view.dropTargeted ? Theme.alpha(Theme.aqua, 0.65) : Theme.subtleLine

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 11

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Symbol {
                name: "link"
                size: 17
                color: Theme.aqua
            }
            TextField {
                id: field
                objectName: "urlField"
                Layout.fillWidth: true
                text: root.view.urlText
                onTextEdited: root.view.urlText = text
                onAccepted: root.view.addURL()
                placeholderText: qsTr("Paste HTTP/HTTPS, magnet, ed2k, or .torrent")
                font: Theme.body
                color: Theme.primaryText
                background: Item {}
            }
            AbstractButton {
                objectName: "addButton"
                implicitWidth: label.implicitWidth + 26
                implicitHeight: label.implicitHeight + 18
                background: Rectangle {
                    radius: 8
                    color: Theme.aqua
                    opacity: parent.down ? 0.8 : 1
                }
                contentItem: Item {
                    RowLayout {
                        id: label
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol {
                            name: "plus"
                            size: 15
                            color: Theme.ink
                        }
                        Text {
                            text: qsTr("Add Download")
                            font: Theme.controlEmphasis
                            color: Theme.ink
                        }
                    }
                }
                onClicked: root.view.addURL()
            }
        }
    }
}
