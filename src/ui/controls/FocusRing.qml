import QtQuick
import Pelumbra

// The keyboard focus indicator drawn around a control: a sky outline a little outside its
// shape, in both themes. `shown` defaults to the control's keyboard focus.
Rectangle {
    property Item target: parent
    property real targetRadius: 8
    // Any control may carry the ring; an Item has no visualFocus of its own.
    property bool shown: target ? target.visualFocus === true : false // qmllint disable type

    objectName: "focusRing"
    anchors.fill: target
    anchors.margins: -3
    radius: targetRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.sky
    visible: shown
    z: 100
}
