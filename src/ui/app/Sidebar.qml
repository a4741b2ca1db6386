import QtQuick
import QtQuick.Layouts
import Pelumbra

// The fixed left column: brand, filters with their counts, tools and the segmentation card.
Rectangle {
    id: root

    required property MainViewState view

    color: Theme.alpha(Theme.panelRaised, 0.55)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 20

        RowLayout {
            Layout.topMargin: 4
            spacing: 11

            Logo {}

            ColumnLayout {
                spacing: 2
                Text {
                    text: "Pelumbra"
                    font: Theme.brandName
                    color: Theme.primaryText
                }
                Text {
                    text: qsTr("DOWNLOAD ENGINE")
                    font: Theme.brandTagline
                    color: Theme.secondaryText
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            GroupHeading {
                objectName: "downloadsHeading"
                text: qsTr("DOWNLOADS")
            }

            Repeater {
                model: root.view.filterModel
                delegate: FilterButton {
                    required property int filter
                    required symbol
                    required title
                    required count
                    required selected
                    required property string accessibleName
                    objectName: "filter_" + filter
                    Layout.fillWidth: true
                    Accessible.name: accessibleName
                    onClicked: root.view.showFilter(filter)
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            GroupHeading { text: qsTr("TOOLS") }

            FilterButton {
                objectName: "converterButton"
                Layout.fillWidth: true
                symbol: "arrow.left.arrow.right"
                title: qsTr("Link Converter")
                count: -1
                selected: root.view.selectedSection === "converter"
                onClicked: root.view.showConverter()
            }
        }

        Item { Layout.fillHeight: true }

        SegmentationCard {
            Layout.fillWidth: true
            text: root.view.segmentationText
        }
    }

    component GroupHeading: Text {
        Layout.leftMargin: 10
        Layout.rightMargin: 10
        Layout.bottomMargin: 3
        font: Theme.captionEmphasis
        color: Theme.tertiaryText
    }
}
