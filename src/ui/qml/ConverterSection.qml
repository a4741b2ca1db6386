import QtQuick
import QtQuick.Layouts
import Pelumbra

// The page of the link converter section; its panel is placed here.
Rectangle {
    implicitHeight: column.implicitHeight + 36
    radius: 13
    color: Theme.panel

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 18
        spacing: 16

        Text {
            text: qsTr("Paste a link")
            font: Theme.itemTitle
            color: Theme.primaryText
        }
    }
}
