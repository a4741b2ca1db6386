import QtQuick
import QtQuick.Layouts
import Pelumbra

// The sidebar's explanation of segmented downloads, with the manager's current threshold.
Rectangle {
    property alias text: body.text

    implicitHeight: column.implicitHeight + 22
    radius: 11
    color: Theme.alpha(Theme.aqua, 0.07)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 11
        spacing: 7

        RowLayout {
            spacing: 6
            Rectangle {
                implicitWidth: 6
                implicitHeight: 6
                radius: 3
                color: Theme.aqua
            }
            Text {
                // The heading reads the same in both languages.
                text: "SMART SEGMENTATION"
                font: Theme.cardHeading
                color: Theme.aqua
            }
        }
        Text {
            id: body
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font: Theme.micro
            color: Theme.secondaryText
        }
    }
}
