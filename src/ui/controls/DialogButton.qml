import QtQuick
import QtQuick.Controls
import Pelumbra

// A dialog's button: filled with `fill`, its title in `textColor`; Return, Enter and Space
// press it while it has the keyboard focus, which it shows.
AbstractButton {
    id: root

    property color fill: Theme.aqua
    property color textColor: Theme.ink

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(72, label.implicitWidth + 28)
    implicitHeight: label.implicitHeight + 14
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        radius: 8
        color: root.fill
        opacity: root.down ? 0.8 : 1
        FocusRing { target: parent; targetRadius: 8; shown: root.visualFocus || root.activeFocus }
    }
    contentItem: Text {
        id: label
        text: root.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: Theme.controlEmphasis
        color: root.textColor
    }
}
