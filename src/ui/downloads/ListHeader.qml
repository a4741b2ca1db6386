import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// Title, count, the select toggle and, while visible transfers are ticked, the Actions menu.
RowLayout {
    id: root

    required property MainViewState view

    spacing: 10

    Text {
        objectName: "listTitle"
        text: root.view.listTitle
        font: Theme.sectionTitle
        color: Theme.primaryText
    }
    Text {
        objectName: "itemCount"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: root.view.itemCountText
        font: Theme.metric
        color: Theme.tertiaryText
    }

    Item { Layout.fillWidth: true }

    TextButton {
        objectName: "selectToggle"
        text: root.view.selectToggleTitle
        font: Theme.captionEmphasis
        textColor: Theme.sky
        onClicked: root.view.toggleSelectAll()
    }

    TextButton {
        id: actionsButton
        objectName: "actionsButton"
        visible: root.view.actionCount > 0
        symbol: "ellipsis.circle"
        text: root.view.actionsTitle
        font: Theme.captionEmphasis
        textColor: Theme.primaryText
        onClicked: actionsMenu.popup(actionsButton, 0, actionsButton.height + 4)

        Menu {
            id: actionsMenu
            MenuItem {
                objectName: "pauseSelected"
                text: qsTr("Pause Selected")
                contentItem: MenuLabel {
                    symbol: "pause.fill"
                    text: qsTr("Pause Selected")
                    textColor: Theme.primaryText
                }
                onTriggered: root.view.pauseSelected()
            }
            MenuItem {
                objectName: "resumeSelected"
                text: qsTr("Resume or Retry Selected")
                contentItem: MenuLabel {
                    symbol: "play.fill"
                    text: qsTr("Resume or Retry Selected")
                    textColor: Theme.primaryText
                }
                onTriggered: root.view.resumeSelected()
            }
            MenuItem {
                objectName: "cancelSelected"
                text: qsTr("Cancel Selected Downloads")
                contentItem: MenuLabel {
                    symbol: "xmark.circle"
                    text: qsTr("Cancel Selected Downloads")
                    textColor: Theme.red
                }
                onTriggered: root.view.cancelSelected()
            }
            MenuItem {
                objectName: "removeSelected"
                text: qsTr("Remove Selected from List")
                contentItem: MenuLabel {
                    symbol: "minus.circle"
                    text: qsTr("Remove Selected from List")
                    textColor: Theme.primaryText
                }
                onTriggered: root.view.removeSelected()
            }
        }
    }

    component MenuLabel: RowLayout {
        property string symbol
        property alias text: label.text
        property color textColor
        spacing: 8
        Symbol {
            name: parent.symbol
            size: 15
            color: parent.textColor
        }
        Text {
            id: label
            font: Theme.control
            color: parent.textColor
        }
    }
}
