import QtQuick
import QtQuick.Layouts
import Pelumbra

// The content of the settings window: the grouped form of every setting is placed here.
Item {
    id: root

    required property DownloadManager manager

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 18
        spacing: 12

        Text {
            text: qsTr("Settings")
            font: Theme.pageTitle
            color: Theme.primaryText
        }
        Item { Layout.fillHeight: true }
    }
}
