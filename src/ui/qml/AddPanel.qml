import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The panel at the top of the downloads page where links are typed, pasted or dropped.
Rectangle {
    id: root

    required property MainViewState view
    readonly property AddPanelModel panel: panelModel

    implicitHeight: column.implicitHeight + 28
    radius: 13
    color: Theme.panel
    border.width: 1
    border.color: root.view.dropTargeted ? Theme.alpha(Theme.aqua, 0.65) : Theme.subtleLine

    AddPanelModel {
        id: panelModel
        view: root.view
    }

    DropArea {
        objectName: "addDropArea"
        anchors.fill: parent
        keys: panelModel.dropFormats
        onEntered: panelModel.setDropTargeted(true)
        onExited: panelModel.setDropTargeted(false)
        onDropped: (drop) => {
            if (panelModel.drop(drop.urls, drop.hasText ? drop.text : "")) {
                drop.acceptProposedAction()
            } else {
                drop.accepted = false
            }
        }
    }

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
                placeholderText: panelModel.placeholder
                placeholderTextColor: Theme.tertiaryText
                font: Theme.body
                color: Theme.primaryText
                selectByMouse: true
                leftPadding: 0
                background: Item {}
            }
            AbstractButton {
                id: addButton
                objectName: "addButton"
                implicitWidth: label.implicitWidth + 26
                implicitHeight: label.implicitHeight + 18
                background: Rectangle {
                    radius: 8
                    color: Theme.aqua
                    opacity: addButton.down ? 0.8 : 1
                }
                contentItem: Item {
                    RowLayout {
                        id: label
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol {
                            name: panelModel.primarySymbol
                            size: 15
                            color: Theme.ink
                        }
                        Text {
                            objectName: "addButtonTitle"
                            text: panelModel.primaryTitle
                            font: Theme.controlEmphasis
                            color: Theme.ink
                        }
                    }
                }
                onClicked: root.view.addURL()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Symbol {
                name: "info.circle"
                size: 13
                color: Theme.tertiaryText
            }
            Text {
                Layout.fillWidth: true
                text: panelModel.hintText
                elide: Text.ElideRight
                font: Theme.caption
                color: Theme.tertiaryText
            }
            Text {
                objectName: "activeFiles"
                visible: panelModel.activeFilesText !== ""
                text: panelModel.activeFilesText
                font: Theme.eyebrow
                color: Theme.sky
            }
        }
    }
}
