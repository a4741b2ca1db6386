import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The panel at the top of the downloads page where links are typed, pasted or dropped.
Rectangle {
    id: root

    required property MainViewState view
    readonly property AddPanelModel panel: panelModel

    implicitHeight: column.implicitHeight + 28
    radius: 13
    color: Theme.panel
    border.width: 1
    border.color: root.view.dropTargeted ? Theme.alpha(Theme.aqua, 0.65) : Theme.subtleLine

    AddPanelModel {
        id: panelModel
        view: root.view
    }

    DropArea {
        objectName: "addDropArea"
        anchors.fill: parent
        keys: panelModel.dropFormats
        onEntered: panelModel.setDropTargeted(true)
        onExited: panelModel.setDropTargeted(false)
        onDropped: (drop) => {
            if (panelModel.drop(drop.urls, drop.hasText ? drop.text : "")) {
                drop.acceptProposedAction()
            } else {
                drop.accepted = false
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 11

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Symbol {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 4
                name: "link"
                size: 17
                color: Theme.aqua
            }
            // Several lines may be pasted, one link each; Return adds, Shift+Return breaks a line.
            ScrollView {
                id: fieldScroll
                Layout.fillWidth: true
                Layout.maximumHeight: 110
                Layout.preferredHeight: Math.min(field.implicitHeight, 110)
                contentWidth: availableWidth
                TextArea {
                    id: field
                    objectName: "urlField"
                    text: root.view.urlText
                    onTextChanged: if (text !== root.view.urlText) root.view.urlText = text
                    placeholderText: panelModel.placeholder
                    placeholderTextColor: Theme.tertiaryText
                    font: Theme.body
                    color: Theme.primaryText
                    selectByMouse: true
                    selectionColor: Theme.alpha(Theme.sky, 0.35)
                    selectedTextColor: Theme.primaryText
                    leftPadding: 2
                    topPadding: 3
                    bottomPadding: 3
                    wrapMode: TextEdit.NoWrap
                    background: FocusRing { shown: field.activeFocus; targetRadius: 4 }
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("Links to download")
                    Accessible.description: panelModel.placeholder
                    Keys.onReturnPressed: (event) => {
                        if (event.modifiers & Qt.ShiftModifier) {
                            event.accepted = false
                            return
                        }
                        root.view.addURL()
                    }
                    Keys.onEnterPressed: root.view.addURL()
                    // Tab moves on, as in a one-line field.
                    Keys.onTabPressed: addButton.forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: field.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                }
            }
            AbstractButton {
                id: addButton
                objectName: "addButton"
                Layout.alignment: Qt.AlignTop
                implicitWidth: label.implicitWidth + 26
                implicitHeight: label.implicitHeight + 18
                focusPolicy: Qt.StrongFocus
                text: panelModel.primaryTitle
                Accessible.role: Accessible.Button
                Accessible.name: panelModel.primaryTitle
                Accessible.description: panelModel.hintText
                Keys.onReturnPressed: root.view.addURL()
                Keys.onEnterPressed: root.view.addURL()
                background: Rectangle {
                    radius: 8
                    color: Theme.aqua
                    opacity: addButton.down ? 0.8 : 1
                    FocusRing { target: parent; targetRadius: 8; shown: addButton.visualFocus }
                }
                contentItem: Item {
                    RowLayout {
                        id: label
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol {
                            name: panelModel.primarySymbol
                            size: 15
                            color: Theme.ink
                        }
                        Text {
                            objectName: "addButtonTitle"
                            text: panelModel.primaryTitle
                            font: Theme.controlEmphasis
                            color: Theme.ink
                        }
                    }
                }
                onClicked: root.view.addURL()
            }
        }

        RowLayout {
            objectName: "checksumRow"
            visible: moreOptions.checked
            Layout.fillWidth: true
            spacing: 8
            Text {
                text: panelModel.checksumLabel
                font: Theme.caption
                color: Theme.secondaryText
            }
            TextField {
                id: checksumField
                objectName: "checksumField"
                Layout.fillWidth: true
                text: root.view.checksumText
                onTextChanged: if (text !== root.view.checksumText) root.view.checksumText = text
                placeholderText: panelModel.checksumPlaceholder
                font: Theme.caption
                Accessible.name: panelModel.checksumLabel
                Keys.onReturnPressed: root.view.addURL()
                Keys.onEnterPressed: root.view.addURL()
            }
        }

        RowLayout {
            objectName: "referrerRow"
            visible: moreOptions.checked
            Layout.fillWidth: true
            spacing: 8
            Text {
                text: panelModel.referrerLabel
                font: Theme.caption
                color: Theme.secondaryText
            }
            TextField {
                objectName: "referrerField"
                Layout.fillWidth: true
                text: root.view.referrerText
                onTextChanged: if (text !== root.view.referrerText) root.view.referrerText = text
                placeholderText: panelModel.referrerPlaceholder
                font: Theme.caption
                Accessible.name: panelModel.referrerLabel
                Keys.onReturnPressed: root.view.addURL()
                Keys.onEnterPressed: root.view.addURL()
            }
        }

        RowLayout {
            objectName: "userAgentRow"
            visible: moreOptions.checked
            Layout.fillWidth: true
            spacing: 8
            Text {
                text: panelModel.userAgentLabel
                font: Theme.caption
                color: Theme.secondaryText
            }
            TextField {
                objectName: "userAgentField"
                Layout.fillWidth: true
                text: root.view.userAgentText
                onTextChanged: if (text !== root.view.userAgentText) root.view.userAgentText = text
                placeholderText: panelModel.userAgentPlaceholder
                font: Theme.caption
                Accessible.name: panelModel.userAgentLabel
                Keys.onReturnPressed: root.view.addURL()
                Keys.onEnterPressed: root.view.addURL()
            }
        }

        RowLayout {
            objectName: "headersRow"
            visible: moreOptions.checked
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.alignment: Qt.AlignTop
                text: panelModel.headersLabel
                font: Theme.caption
                color: Theme.secondaryText
            }
            TextArea {
                objectName: "headersField"
                Layout.fillWidth: true
                text: root.view.headersText
                onTextChanged: if (text !== root.view.headersText) root.view.headersText = text
                placeholderText: panelModel.headersPlaceholder
                font: Theme.caption
                wrapMode: TextEdit.NoWrap
                Accessible.name: panelModel.headersLabel
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Symbol {
                name: "info.circle"
                size: 13
                color: Theme.tertiaryText
            }
            Text {
                Layout.fillWidth: true
                text: panelModel.hintText
                elide: Text.ElideRight
                font: Theme.caption
                color: Theme.tertiaryText
            }
            AbstractButton {
                id: moreOptions
                objectName: "moreOptionsButton"
                checkable: true
                focusPolicy: Qt.StrongFocus
                implicitWidth: moreLabel.implicitWidth
                implicitHeight: moreLabel.implicitHeight
                text: panelModel.moreOptionsTitle
                Accessible.role: Accessible.CheckBox
                Accessible.name: panelModel.moreOptionsTitle
                Accessible.checked: checked
                contentItem: Text {
                    id: moreLabel
                    text: (moreOptions.checked ? "\u25BE " : "\u25B8 ") + panelModel.moreOptionsTitle
                    font: Theme.caption
                    color: Theme.sky
                }
                background: FocusRing { shown: moreOptions.visualFocus; targetRadius: 4 }
            }
            Text {
                objectName: "activeFiles"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: panelModel.activeFilesText !== ""
                text: panelModel.activeFilesText
                font: Theme.eyebrow
                color: Theme.sky
            }
        }
    }
}
