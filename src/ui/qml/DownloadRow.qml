import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// One transfer of the list. Every text comes from the list model's roles; the row only lays
// them out and hands its clicks to the window's view state.
Rectangle {
    id: root

    required property MainViewState view
    required property string transferId
    required property string fileName
    required property string statusLabel
    required property string statusColour
    required property string statusSymbol
    required property string connectionLabel
    required property bool downloading
    required property string speedText
    required property string remainingText
    required property real progress
    required property string byteText
    required property string percentText
    required property bool completed
    required property bool segmentsShown
    required property string segmentHeading
    required property var segmentFractions
    required property bool failureShown
    required property string errorMessage
    required property bool rangeWarningShown
    required property var buttons
    required property bool selected

    readonly property color tone: Theme[statusColour]

    implicitHeight: column.implicitHeight + 26
    radius: 12
    color: Theme.panel
    border.width: selected ? 1.5 : 1
    border.color: selected ? Theme.alpha(Theme.aqua, 0.5) : Theme.subtleLine

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 13
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 11

            Item {
                objectName: "selectControl"
                implicitWidth: 25
                implicitHeight: 38
                Symbol {
                    anchors.centerIn: parent
                    name: root.selected ? "checkmark.circle.fill" : "circle"
                    size: 17
                    color: root.selected ? Theme.aqua : Theme.secondaryText
                }
                MouseArea {
                    id: selectArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.view.toggleSelection(root.transferId)
                }
                ToolTip.visible: selectArea.containsMouse
                ToolTip.text: root.selected ? qsTr("Deselect download") : qsTr("Select download")
            }

            Rectangle {
                implicitWidth: 38
                implicitHeight: 38
                radius: 10
                color: Theme.alpha(root.tone, 0.12)
                Symbol {
                    anchors.centerIn: parent
                    name: root.statusSymbol
                    size: 18
                    color: root.tone
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: root.fileName
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font: Theme.itemTitle
                    color: Theme.primaryText
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Rectangle {
                        implicitWidth: 5
                        implicitHeight: 5
                        radius: 2.5
                        color: root.tone
                    }
                    Text {
                        objectName: "statusLabel"
                        text: root.statusLabel
                        font: Theme.captionEmphasis
                        color: root.tone
                    }
                    Text {
                        text: "·"
                        font: Theme.caption
                        color: Theme.tertiaryText
                    }
                    Text {
                        objectName: "connectionLabel"
                        Layout.fillWidth: true
                        text: root.connectionLabel
                        elide: Text.ElideRight
                        font: Theme.micro
                        color: Theme.tertiaryText
                    }
                }
            }

            ColumnLayout {
                visible: root.downloading
                Layout.preferredWidth: 112
                spacing: 3
                Text {
                    Layout.alignment: Qt.AlignRight
                    text: root.speedText
                    font: Theme.metricEmphasis
                    color: Theme.aqua
                }
                Text {
                    Layout.alignment: Qt.AlignRight
                    text: root.remainingText
                    font: Theme.micro
                    color: Theme.tertiaryText
                }
            }

            Row {
                spacing: 7
                Repeater {
                    model: root.buttons
                    delegate: RowButton {
                        required property var modelData
                        objectName: "rowButton_" + modelData.command
                        symbol: modelData.symbol
                        symbolSize: modelData.symbolSize
                        symbolColour: Theme[modelData.symbolColour]
                        circleColour: Theme.alpha(Theme[modelData.circleColour], modelData.circleOpacity)
                        tooltip: modelData.tooltip
                        onClicked: root.view.rowCommand(root.transferId, modelData.command)
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            Bar {
                Layout.fillWidth: true
                implicitHeight: 5
                fraction: root.progress
                gradientFill: true
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    text: root.byteText
                    font: Theme.metric
                    color: Theme.secondaryText
                }
                Item { Layout.fillWidth: true }
                Text {
                    visible: root.percentText !== ""
                    text: root.percentText
                    font: Theme.metricEmphasis
                    color: Theme.secondaryText
                }
                TextButton {
                    objectName: "revealButton"
                    visible: root.completed
                    symbol: "arrow.up.right.square"
                    text: qsTr("Show in Folder")
                    font: Theme.captionEmphasis
                    textColor: Theme.sky
                    onClicked: root.view.rowCommand(root.transferId, "reveal")
                }
            }
        }

        ColumnLayout {
            visible: root.segmentsShown
            Layout.fillWidth: true
            spacing: 5

            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: qsTr("Segment progress")
                    font: Theme.captionEmphasis
                    color: Theme.secondaryText
                }
                Item { Layout.fillWidth: true }
                Text {
                    text: root.segmentHeading
                    font: Theme.metricEmphasis
                    color: Theme.aqua
                }
            }

            RowLayout {
                objectName: "segmentBars"
                Layout.fillWidth: true
                spacing: 3
                Accessible.name: qsTr("Progress for each segment")
                Repeater {
                    model: root.segmentFractions
                    delegate: Bar {
                        required property real modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 6
                        fraction: modelData
                    }
                }
            }
        }

        RowLayout {
            visible: root.failureShown
            Layout.fillWidth: true
            spacing: 6
            Symbol {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle.fill"
                size: 13
                color: Theme.amber
            }
            Text {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: root.errorMessage
                wrapMode: Text.Wrap
                font: Theme.caption
                color: Theme.secondaryText
            }
            TextButton {
                Layout.alignment: Qt.AlignTop
                text: qsTr("Retry")
                font: Theme.caption
                textColor: Theme.sky
                onClicked: root.view.rowCommand(root.transferId, "retry")
            }
        }

        Text {
            visible: root.rangeWarningShown
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("This server does not support byte ranges; resuming will restart the download.")
            font: Theme.caption
            color: Theme.tertiaryText
        }
    }

    // A capsule track with its filled part from the leading edge.
    component Bar: Rectangle {
        property real fraction: 0
        property bool gradientFill: false
        radius: height / 2
        color: Theme.subtleLine
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, parent.fraction))
            height: parent.height
            radius: height / 2
            visible: width > 0
            color: Theme.aqua
            gradient: parent.gradientFill ? fillGradient : null
        }
        Gradient {
            id: fillGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.aqua }
            GradientStop { position: 1; color: Theme.sky }
        }
    }
}
