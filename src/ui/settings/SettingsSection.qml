import QtQuick
import QtQuick.Layouts
import Pelumbra

// One section of the settings form: its header above a grouped box of rows.
ColumnLayout {
    id: root

    property string title
    default property alias rows: box.data

    Layout.fillWidth: true
    spacing: 6

    Text {
        Layout.leftMargin: 4
        text: root.title
        font: Theme.captionEmphasis
        color: Theme.secondaryText
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight + 24
        radius: 10
        color: Theme.panel
        border.width: 1
        border.color: Theme.subtleLine
        ColumnLayout {
            id: box
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
        }
    }
}
