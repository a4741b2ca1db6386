import QtQuick
import QtQuick.Layouts
import Pelumbra

// A plain, link-style button: an optional symbol and a title, no bezel.
Item {
    id: root

    property string symbol
    property alias text: label.text
    property alias font: label.font
    property color textColor: Theme.sky
    property alias hovered: area.containsMouse
    signal clicked()

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(row.implicitHeight, 20)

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
            color: root.textColor
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
