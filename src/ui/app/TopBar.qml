import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// Page title and subtitle, the total speed, and the settings button.
Item {
    id: root

    required property MainViewState view
    readonly property FinishActionView finishAction: finishActionView
    signal settingsRequested()

    FinishActionView {
        id: finishActionView
        manager: root.view.manager
    }

    implicitHeight: row.implicitHeight + 30

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 15
        anchors.bottomMargin: 15
        spacing: 12

        ColumnLayout {
            spacing: 3
            Text {
                objectName: "pageTitle"
                text: root.view.pageTitle
                font: Theme.pageTitle
                color: Theme.primaryText
            }
            Text {
                text: root.view.pageSubtitle
                font: Theme.caption
                color: Theme.tertiaryText
            }
        }

        Item { Layout.fillWidth: true }

        Rectangle {
            implicitWidth: chip.implicitWidth + 22
            implicitHeight: chip.implicitHeight + 16
            radius: height / 2
            color: Theme.panel
            RowLayout {
                id: chip
                anchors.centerIn: parent
                spacing: 7
                Symbol {
                    name: "speedometer"
                    size: 15
                    color: Theme.aqua
                }
                Text {
                    objectName: "speedLimit"
                    visible: text !== ""
                    text: root.view.speedLimitText
                    font: Theme.caption
                    color: Theme.amber
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "totalSpeed"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Total speed: %1").arg(text)
                    text: root.view.speedText
                    font: Theme.metricEmphasis
                    color: Theme.primaryText
                }
            }
        }

        Button {
            id: finishButton
            objectName: "finishActionButton"
            flat: true
            focusPolicy: Qt.StrongFocus
            text: finishActionView.title + ": " + finishActionView.labels[finishActionView.choice]
            font: Theme.caption
            Accessible.name: text
            onClicked: finishMenu.open()
            contentItem: Text {
                text: finishButton.text
                font: Theme.caption
                color: finishActionView.choice === 0 ? Theme.secondaryText : Theme.amber
            }
            Menu {
                id: finishMenu
                objectName: "finishMenu"
                y: finishButton.height
                MenuItem {
                    objectName: "finishChoice0"
                    text: finishActionView.labels[0]
                    checkable: true
                    checked: finishActionView.choice === 0
                    onTriggered: finishActionView.choice = 0
                }
                MenuItem {
                    objectName: "finishChoice1"
                    text: finishActionView.labels[1]
                    checkable: true
                    checked: finishActionView.choice === 1
                    onTriggered: finishActionView.choice = 1
                }
                MenuItem {
                    objectName: "finishChoice2"
                    text: finishActionView.labels[2]
                    checkable: true
                    checked: finishActionView.choice === 2
                    onTriggered: finishActionView.choice = 2
                }
                MenuItem {
                    objectName: "finishChoice3"
                    text: finishActionView.labels[3]
                    checkable: true
                    checked: finishActionView.choice === 3
                    onTriggered: finishActionView.choice = 3
                }
            }
        }

        RoundButton {
            id: settingsButton
            objectName: "settingsButton"
            implicitWidth: 34
            implicitHeight: 34
            padding: 0
            flat: true
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            text: qsTr("Settings")
            display: AbstractButton.IconOnly
            Accessible.name: qsTr("Settings")
            Accessible.description: qsTr("Opens the settings window")
            Keys.onReturnPressed: root.settingsRequested()
            Keys.onEnterPressed: root.settingsRequested()
            background: Rectangle {
                radius: 17
                color: Theme.panel
                FocusRing { target: parent; targetRadius: 17; shown: settingsButton.visualFocus }
            }
            contentItem: Symbol {
                name: "gearshape"
                size: 16
                color: Theme.secondaryText
            }
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Settings")
            onClicked: root.settingsRequested()
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.subtleLine
    }
}
