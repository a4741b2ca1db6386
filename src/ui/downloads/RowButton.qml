import QtQuick
import QtQuick.Controls
import Pelumbra

// A row's circular command button (29 x 29) with its tooltip.
AbstractButton {
    id: root

    property string symbol
    property int symbolSize: 10
    property color symbolColour
    property color circleColour
    property string tooltip

    implicitWidth: 29
    implicitHeight: 29
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        radius: width / 2
        color: root.circleColour
        opacity: root.down ? 0.7 : 1
        FocusRing { target: parent; targetRadius: width / 2; shown: root.visualFocus }
    }
    contentItem: Symbol {
        name: root.symbol
        // The glyphs are drawn a little larger than their nominal point size to read as bold.
        size: root.symbolSize + 5
        color: root.symbolColour
    }

    ToolTip.visible: hovered
    ToolTip.text: tooltip
}
