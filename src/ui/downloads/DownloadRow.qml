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
    required property string link
    required property string linkTooltip
    required property var menu
    required property string accessibleDescription
    // The list's current row while the list has keyboard focus.
    property bool current: false

    readonly property color tone: Theme[statusColour]

    Accessible.role: Accessible.ListItem
    Accessible.name: fileName
    Accessible.description: accessibleDescription
    Accessible.selectable: true
    Accessible.selected: selected

    FocusRing {
        target: root
        targetRadius: 12
        shown: root.current
    }

    // A double-click opens a finished file; a right-click (or the menu key) shows the commands.
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: root.view.openFile(root.transferId)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint) => rowMenu.popup()
    }
    Keys.onMenuPressed: rowMenu.popup(root, 40, 40)

    Menu {
        id: rowMenu
        objectName: "rowMenu"
        Repeater {
            model: root.menu
            delegate: MenuItem {
                required property var modelData
                objectName: "rowMenu_" + modelData.command
                text: modelData.title
                Accessible.name: modelData.title
                contentItem: RowLayout {
                    spacing: 8
                    Symbol {
                        name: modelData.symbol
                        size: 15
                        color: modelData.destructive ? Theme.red : Theme.primaryText
                    }
                    Text {
                        text: modelData.title
                        font: Theme.control
                        color: modelData.destructive ? Theme.red : Theme.primaryText
                    }
                }
                onTriggered: root.view.rowCommand(root.transferId, modelData.command)
            }
        }
    }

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

            AbstractButton {
                id: selectControl
                objectName: "selectControl"
                implicitWidth: 25
                implicitHeight: 38
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                checkable: false
                text: root.selected ? qsTr("Deselect download") : qsTr("Select download")
                Accessible.role: Accessible.CheckBox
                Accessible.name: root.fileName
                Accessible.description: text
                Accessible.checkable: true
                Accessible.checked: root.selected
                background: Item {
                    FocusRing { target: parent; targetRadius: 8; shown: selectControl.visualFocus }
                }
                contentItem: Symbol {
                    name: root.selected ? "checkmark.circle.fill" : "circle"
                    size: 17
                    color: root.selected ? Theme.aqua : Theme.secondaryText
                }
                onClicked: root.view.toggleSelection(root.transferId)
                ToolTip.visible: hovered
                ToolTip.text: text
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
                // The link, cut in the middle, whole in its tooltip (with the address it led to);
                // the context menu copies it.
                Text {
                    id: linkText
                    objectName: "linkText"
                    Layout.fillWidth: true
                    text: root.link
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font: Theme.micro
                    color: Theme.tertiaryText
                    HoverHandler { id: linkHover }
                    ToolTip.visible: linkHover.hovered && (linkText.truncated || root.linkTooltip !== root.link)
                    ToolTip.text: root.linkTooltip
                    ToolTip.delay: 500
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
                        Accessible.name: modelData.tooltip + " — " + root.fileName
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
                Accessible.role: Accessible.ProgressBar
                Accessible.name: qsTr("Progress")
                Accessible.description: root.byteText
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
                    objectName: "openButton"
                    visible: root.completed
                    symbol: "doc"
                    text: qsTr("Open")
                    font: Theme.captionEmphasis
                    textColor: Theme.sky
                    Accessible.description: root.fileName
                    onClicked: root.view.openFile(root.transferId)
                }
                TextButton {
                    objectName: "revealButton"
                    visible: root.completed
                    Accessible.description: root.fileName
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
                Accessible.role: Accessible.ProgressBar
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
                objectName: "retryLink"
                Layout.alignment: Qt.AlignTop
                Accessible.description: root.fileName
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
            text: qsTr("This server does not support byte ranges: a pause or a failure restarts the download from zero.")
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
