import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// A switch row of the settings form. It always shows `isOn` (the manager's value): a toggle only
// asks for the change, so a refused change puts the switch back.
Item {
    id: root

    property string text
    property bool isOn
    // Said by screen readers after the title.
    property string description
    signal toggledTo(bool wanted)

    Layout.fillWidth: true
    implicitHeight: Math.max(label.implicitHeight, toggle.implicitHeight)

    Text {
        id: label
        anchors.left: parent.left
        anchors.right: toggle.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        wrapMode: Text.Wrap
        font: Theme.body
        color: Theme.primaryText
    }
    Switch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        implicitWidth: 38
        implicitHeight: 22
        checked: root.isOn
        focusPolicy: Qt.StrongFocus
        text: root.text
        Accessible.name: root.text
        Accessible.description: root.description
        onToggled: {
            const wanted = checked
            checked = Qt.binding(() => root.isOn)
            root.toggledTo(wanted)
        }
        indicator: Rectangle {
            implicitWidth: 38
            implicitHeight: 22
            x: toggle.leftPadding
            y: parent.height / 2 - height / 2
            radius: 11
            color: toggle.checked ? Theme.aqua : Theme.subtleLine
            FocusRing { target: parent; targetRadius: 11; shown: toggle.visualFocus }
            Rectangle {
                x: toggle.checked ? parent.width - width - 2 : 2
                y: 2
                width: 18
                height: 18
                radius: 9
                color: "white"
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
        contentItem: Item {}
    }
}
