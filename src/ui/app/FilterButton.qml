import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// A sidebar entry: symbol, title and (for filters) the count; its whole rectangle is clickable.
AbstractButton {
    id: root

    property string symbol
    property string title
    // A negative count is not shown (the converter entry).
    property int count: -1
    property bool selected: false

    text: title
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: content.implicitHeight + 18
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        radius: 8
        color: root.selected ? Theme.alpha(Theme.sky, 0.15) : "transparent"
        FocusRing { target: parent; targetRadius: 8; shown: root.visualFocus }
    }

    contentItem: Item {
        implicitHeight: content.implicitHeight
        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 10

            Symbol {
                Layout.preferredWidth: 16
                name: root.symbol
                size: 15
                color: root.selected ? Theme.primaryText : Theme.secondaryText
            }
            Text {
                Layout.fillWidth: true
                text: root.title
                elide: Text.ElideRight
                font: root.selected ? Theme.controlEmphasis : Theme.control
                color: root.selected ? Theme.primaryText : Theme.secondaryText
            }
            Text {
                visible: root.count >= 0
                text: root.count
                font: Theme.metric
                color: Theme.tertiaryText
            }
        }
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
