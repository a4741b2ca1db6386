import QtQuick
import QtQuick.Controls
import Pelumbra

// A bordered push button of the settings form: its title as its name, Return or Space presses it.
AbstractButton {
    id: root

    // What pressing it does, for screen readers.
    property string description

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 28
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.description: root.description
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    background: Rectangle {
        radius: 6
        color: root.down ? Theme.alpha(Theme.aqua, 0.22) : Theme.alpha(Theme.ink, 0.3)
        border.width: 1
        border.color: Theme.subtleLine
        FocusRing { target: parent; targetRadius: 6; shown: root.visualFocus }
    }
    contentItem: Text {
        id: label
        text: root.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: Theme.control
        color: Theme.primaryText
    }
}
