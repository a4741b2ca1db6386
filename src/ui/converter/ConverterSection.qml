import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The link converter panel: paste a link, convert it, read and copy the result. Its state
// starts empty every time the section is shown.
Rectangle {
    id: root

    readonly property LinkConverterView converter: converterView

    implicitHeight: column.implicitHeight + 36
    radius: 13
    color: Theme.panel

    LinkConverterView {
        id: converterView
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 18
        spacing: 16

        // Input group.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 7
            Text {
                text: converterView.heading
                font: Theme.itemTitle
                color: Theme.primaryText
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.minimumHeight: 96
                Layout.maximumHeight: 150
                Layout.preferredHeight: Math.max(96, Math.min(150, editor.implicitHeight + 14))
                radius: 9
                color: Theme.alpha(Theme.ink, 0.3)
                border.width: 1
                border.color: Theme.subtleLine

                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 7
                    TextArea {
                        id: editor
                        objectName: "converterInput"
                        text: converterView.input
                        onTextChanged: converterView.input = text
                        wrapMode: TextEdit.WrapAnywhere
                        font: converterView.monospaceFont
                        color: Theme.primaryText
                        selectByMouse: true
                        padding: 0
                        background: FocusRing { shown: editor.activeFocus; targetRadius: 4 }
                        Accessible.role: Accessible.EditableText
                        Accessible.name: converterView.heading
                        // Tab moves on, as from a field.
                        Keys.onTabPressed: convertButton.enabled ? convertButton.forceActiveFocus(Qt.TabFocusReason)
                                                                 : editor.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: editor.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    }
                }
            }
        }

        // Action row.
        RowLayout {
            Layout.fillWidth: true
            spacing: 9

            AbstractButton {
                id: convertButton
                objectName: "convertButton"
                enabled: converterView.convertEnabled
                opacity: enabled ? 1 : 0.45
                implicitWidth: convertLabel.implicitWidth + 28
                implicitHeight: convertLabel.implicitHeight + 18
                focusPolicy: Qt.StrongFocus
                text: converterView.convertTitle
                Accessible.role: Accessible.Button
                Accessible.name: converterView.convertTitle
                Keys.onReturnPressed: converterView.convertLink()
                background: Rectangle {
                    radius: 8
                    color: Theme.aqua
                    opacity: convertButton.down ? 0.8 : 1
                    FocusRing { target: parent; targetRadius: 8; shown: convertButton.visualFocus }
                }
                contentItem: Item {
                    RowLayout {
                        id: convertLabel
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol {
                            name: "arrow.left.arrow.right"
                            size: 15
                            color: Theme.ink
                        }
                        Text {
                            text: converterView.convertTitle
                            font: Theme.controlEmphasis
                            color: Theme.ink
                        }
                    }
                }
                onClicked: converterView.convertLink()
            }

            TextButton {
                objectName: "clearButton"
                text: converterView.clearTitle
                font: Theme.control
                textColor: Theme.secondaryText
                onClicked: converterView.clear()
            }

            Item { Layout.fillWidth: true }

            Text {
                objectName: "converterStatus"
                Layout.maximumWidth: column.width * 0.55
                visible: converterView.statusVisible
                text: converterView.statusMessage
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                font: Theme.caption
                color: converterView.succeeded ? Theme.aqua : Theme.amber
            }
        }

        // Result group.
        ColumnLayout {
            objectName: "converterResult"
            Layout.fillWidth: true
            visible: converterView.resultVisible
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: converterView.resultTitle
                    font: Theme.itemTitle
                    color: Theme.primaryText
                }
                Item { Layout.fillWidth: true }
                TextButton {
                    objectName: "copyButton"
                    symbol: converterView.copySymbol
                    text: converterView.copyTitle
                    font: Theme.captionEmphasis
                    textColor: Theme.sky
                    onClicked: converterView.copy()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: output.implicitHeight + 24
                radius: 9
                color: Theme.alpha(Theme.ink, 0.3)
                border.width: 1
                border.color: Theme.subtleLine
                TextEdit {
                    id: output
                    objectName: "converterOutput"
                    anchors.fill: parent
                    anchors.margins: 12
                    text: converterView.output
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font: converterView.monospaceFont
                    color: Theme.primaryText
                    selectionColor: Theme.alpha(Theme.aqua, 0.4)
                }
            }
        }

        // Information box.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: info.implicitHeight + 24
            radius: 10
            color: Theme.alpha(Theme.panel, 0.65)
            ColumnLayout {
                id: info
                anchors.fill: parent
                anchors.margins: 12
                spacing: 7
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 7
                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: 16
                        name: "info.circle"
                        size: 14
                        color: Theme.secondaryText
                    }
                    Text {
                        Layout.fillWidth: true
                        text: converterView.infoText
                        wrapMode: Text.Wrap
                        font: Theme.caption
                        color: Theme.secondaryText
                    }
                }
                Text {
                    Layout.fillWidth: true
                    Layout.leftMargin: 23
                    text: converterView.infoDetail
                    wrapMode: Text.Wrap
                    font: Theme.caption
                    color: Theme.secondaryText
                }
            }
        }
    }
}
