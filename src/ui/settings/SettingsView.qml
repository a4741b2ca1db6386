import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pelumbra

// The content of the settings window: one grouped form of every setting, 520 wide.
Item {
    id: root

    required property DownloadManager manager
    readonly property OriskelSettingsView settings: settingsView
    readonly property BrowserIntegrationView browsers: settingsView.browserIntegration
    readonly property FolderDialog folderChooser: folderDialog
    // The height that shows the whole form without scrolling.
    readonly property real formHeight: form.implicitHeight + 36

    objectName: "settingsView"
    implicitWidth: 556
    implicitHeight: 640

    OriskelSettingsView {
        id: settingsView
        manager: root.manager
    }

    // Opens the folder chooser: one existing folder, starting at the current one.
    function chooseFolder() {
        folderDialog.currentFolder = settingsView.folderUrl
        folderDialog.open()
    }

    FolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        parentWindow: root.Window.window
        title: settingsView.chooserTitle
        acceptLabel: settingsView.chooserTitle
        rejectLabel: qsTr("Cancel")
        onAccepted: settingsView.useChosenFolder(selectedFolder)
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: root.formHeight
        clip: true
        // A visible scroll bar whenever the form is taller than the window.
        ScrollBar.vertical.policy: root.formHeight > scroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

        ColumnLayout {
            id: form
            x: 18
            y: 18
            width: scroll.availableWidth - 36
            spacing: 14

            // Appearance.
            SettingsSection {
                title: settingsView.sectionTitles[0]
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        text: settingsView.themeLabel
                        font: Theme.body
                        color: Theme.primaryText
                    }
                    Item { Layout.fillWidth: true }
                    Row {
                        objectName: "themePicker"
                        spacing: 0
                        Repeater {
                            model: settingsView.themeOptions
                            delegate: AbstractButton {
                                id: segment
                                required property var modelData
                                required property int index
                                readonly property bool selected: settingsView.themeRaw === modelData.value
                                objectName: "theme-" + modelData.value
                                implicitWidth: Math.max(72, segmentLabel.implicitWidth + 24)
                                implicitHeight: 26
                                focusPolicy: Qt.StrongFocus
                                text: modelData.title
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: settingsView.themeLabel + ": " + modelData.title
                                Accessible.checkable: true
                                Accessible.checked: segment.selected
                                Keys.onReturnPressed: segment.clicked()
                                Keys.onLeftPressed: segment.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                                Keys.onRightPressed: segment.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                                background: Rectangle {
                                    radius: 6
                                    color: segment.selected ? Theme.alpha(Theme.aqua, 0.22) : Theme.alpha(Theme.ink, 0.3)
                                    border.width: 1
                                    border.color: segment.selected ? Theme.alpha(Theme.aqua, 0.65) : Theme.subtleLine
                                    FocusRing { target: parent; targetRadius: 6; shown: segment.visualFocus }
                                }
                                contentItem: Text {
                                    id: segmentLabel
                                    text: segment.modelData.title
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font: segment.selected ? Theme.controlEmphasis : Theme.control
                                    color: segment.selected ? Theme.primaryText : Theme.secondaryText
                                }
                                onClicked: settingsView.themeRaw = modelData.value
                            }
                        }
                    }
                }
                SettingsCaption { text: settingsView.appearanceCaption }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        text: settingsView.languageLabel
                        font: Theme.body
                        color: Theme.primaryText
                    }
                    Item { Layout.fillWidth: true }
                    ComboBox {
                        id: languagePicker
                        objectName: "languagePicker"
                        implicitWidth: 170
                        implicitHeight: 28
                        model: settingsView.languageOptions
                        textRole: "title"
                        valueRole: "value"
                        currentIndex: settingsView.languageIndex
                        font: Theme.control
                        Accessible.name: settingsView.languageLabel
                        onActivated: (index) => settingsView.languageRaw = settingsView.languageOptions[index].value
                        background: Rectangle {
                            radius: 6
                            color: Theme.alpha(Theme.ink, 0.3)
                            border.width: 1
                            border.color: Theme.subtleLine
                            FocusRing { target: parent; targetRadius: 6; shown: languagePicker.visualFocus }
                        }
                        // The drop-down list in the window's theme.
                        delegate: ItemDelegate {
                            required property var modelData
                            required property int index
                            width: languagePicker.width
                            highlighted: languagePicker.highlightedIndex === index
                            text: modelData.title
                            font: Theme.control
                            Accessible.name: modelData.title
                            contentItem: Text {
                                text: modelData.title
                                font: Theme.control
                                color: Theme.primaryText
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                color: highlighted ? Theme.alpha(Theme.sky, 0.22) : Theme.panelRaised
                            }
                        }
                        popup.background: Rectangle {
                            radius: 6
                            color: Theme.panelRaised
                            border.width: 1
                            border.color: Theme.subtleLine
                        }
                        contentItem: Text {
                            leftPadding: 10
                            text: languagePicker.displayText
                            font: Theme.control
                            color: Theme.primaryText
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        indicator: Text {
                            x: languagePicker.width - width - 10
                            y: (languagePicker.height - height) / 2
                            text: "\u25BE"
                            font: Theme.control
                            color: Theme.secondaryText
                        }
                    }
                }
            }

            // Connections and speed.
            SettingsSection {
                title: settingsView.sectionTitles[1]
                SettingsSlider { objectName: "connectionsGroup"; setting: settingsView.connections }
                SettingsSlider { objectName: "segmentSizeGroup"; setting: settingsView.segmentSize }
                SettingsSlider { objectName: "filesAtOnceGroup"; setting: settingsView.filesAtOnce }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        Layout.fillWidth: true
                        text: settingsView.speedLimitTitle
                        font: Theme.body
                        color: Theme.primaryText
                    }
                    TextField {
                        id: speedLimitField
                        objectName: "speedLimitField"
                        implicitWidth: 120
                        text: settingsView.speedLimitText
                        font: Theme.control
                        Accessible.name: settingsView.speedLimitTitle
                        Accessible.description: settingsView.speedLimitCaption
                        onEditingFinished: settingsView.applySpeedLimit(text)
                    }
                }
                SettingsCaption { text: settingsView.speedLimitCaption }
                SettingsCaption {
                    objectName: "speedLimitProblem"
                    visible: text !== ""
                    text: settingsView.speedLimitProblem
                    color: Theme.amber
                }
            }

            // Behaviour.
            SettingsSection {
                title: settingsView.sectionTitles[2]
                SettingsSwitch {
                    objectName: "resumeSwitch"
                    description: settingsView.resumeCaption
                    text: settingsView.resumeTitle
                    isOn: settingsView.resumeOn
                    onToggledTo: (wanted) => settingsView.setResume(wanted)
                }
                SettingsCaption { text: settingsView.resumeCaption }
                SettingsSwitch {
                    objectName: "notifySwitch"
                    text: settingsView.notifyTitle
                    isOn: settingsView.notifyOn
                    description: settingsView.notifyRefusal
                    onToggledTo: (wanted) => settingsView.setNotify(wanted)
                }
                SettingsCaption {
                    objectName: "notifyRefusal"
                    visible: text !== ""
                    text: settingsView.notifyRefusal
                    color: Theme.amber
                }
            }

            ProxySection {
                objectName: "proxySection"
                manager: root.manager
            }

            // P2P links.
            SettingsSection {
                title: settingsView.sectionTitles[3]
                SettingsCaption { text: settingsView.p2pHandoffText }
                SettingsCaption { text: settingsView.p2pQueueText }
            }

            // Browser integration.
            SettingsSection {
                objectName: "browserSection"
                title: root.browsers.title
                SettingsCaption { text: root.browsers.explanation }
                Repeater {
                    model: root.browsers.browsers
                    delegate: RowLayout {
                        id: browserRow
                        required property var modelData
                        spacing: 7
                        Symbol {
                            Layout.preferredWidth: 16
                            name: browserRow.modelData.ready ? "checkmark.circle.fill" : "circle"
                            size: 14
                            color: browserRow.modelData.ready ? Theme.aqua : Theme.secondaryText
                        }
                        Text {
                            objectName: "browserState"
                            text: browserRow.modelData.state
                            font: Theme.caption
                            color: Theme.secondaryText
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    SettingsCaption {
                        objectName: "browserReport"
                        visible: text !== ""
                        text: root.browsers.report
                        color: root.browsers.reportIsError ? Theme.amber : Theme.secondaryText
                    }
                    Item { Layout.fillWidth: true }
                    SettingsButton {
                        objectName: "installBrowsersButton"
                        text: root.browsers.installText
                        description: root.browsers.installDescription
                        onClicked: root.browsers.install()
                    }
                }
            }

            // Files.
            SettingsSection {
                title: settingsView.sectionTitles[4]
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            text: settingsView.locationLabel
                            font: Theme.body
                            color: Theme.primaryText
                        }
                        SettingsCaption {
                            objectName: "folderPath"
                            text: settingsView.folderPath
                            wrapMode: Text.WrapAnywhere
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    SettingsButton {
                        objectName: "changeFolderButton"
                        text: settingsView.changeTitle
                        description: settingsView.locationLabel + ": " + settingsView.folderPath
                        onClicked: root.chooseFolder()
                    }
                }
            }

            // About.
            SettingsSection {
                title: settingsView.sectionTitles[5]
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 14
                    Item {
                        visible: Theme.logoSource !== ""
                        implicitWidth: 68
                        implicitHeight: 68
                        Image {
                            anchors.fill: parent
                            source: Theme.logoSource
                            sourceSize.width: 136
                            sourceSize.height: 136
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                            mipmap: true
                        }
                    }
                    ColumnLayout {
                        spacing: 5
                        Text {
                            text: settingsView.appName
                            font: settingsView.nameFont
                            color: Theme.primaryText
                        }
                        Text {
                            objectName: "versionLine"
                            text: settingsView.versionText
                            font: Theme.caption
                            color: Theme.secondaryText
                        }
                    }
                    Item { Layout.fillWidth: true }
                }
                SettingsCaption { text: settingsView.aboutCaption }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 7
                    Repeater {
                        model: settingsView.features
                        delegate: RowLayout {
                            required property var modelData
                            spacing: 7
                            Symbol {
                                Layout.preferredWidth: 16
                                name: modelData.symbol
                                size: 14
                                color: Theme.secondaryText
                            }
                            Text {
                                text: modelData.title
                                font: Theme.caption
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }
        }
    }
}
