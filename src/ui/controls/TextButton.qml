import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// A plain, link-style button: an optional symbol and a title, no bezel. A real button: it
// takes keyboard focus (Tab), shows it, and presses with Space or Return.
AbstractButton {
    id: root

    property string symbol
    property color textColor: Theme.sky

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(row.implicitHeight, 20)
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Item {
        FocusRing { target: parent; targetRadius: 4; shown: root.visualFocus }
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Symbol {
                visible: root.symbol !== ""
                name: root.symbol
                size: 14
                color: root.textColor
            }
            Text {
                id: label
                text: root.text
                font: root.font
                color: root.textColor
            }
        }
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
