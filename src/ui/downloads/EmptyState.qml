import QtQuick
import QtQuick.Layouts
import Pelumbra

// Shown instead of the list when the current filter lists nothing; the same texts whatever
// the filter.
Rectangle {
    objectName: "emptyState"
    implicitHeight: 250
    radius: 14
    color: Theme.alpha(Theme.panel, 0.45)

    EmptyStateTexts {
        id: texts
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 13

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 70
            implicitHeight: 70
            radius: 35
            color: Theme.alpha(Theme.sky, 0.09)
            Symbol {
                anchors.centerIn: parent
                name: "arrow.down.doc"
                size: 30
                color: Theme.sky
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: texts.title
                font: Theme.sectionTitle
                color: Theme.primaryText
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: texts.message
                font: Theme.caption
                color: Theme.secondaryText
            }
        }
    }
}
