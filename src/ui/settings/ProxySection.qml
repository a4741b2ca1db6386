import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The proxy of the settings form: the choice, and for a proxy given by hand its type, address,
// user and password. Apply takes the fields; the view model says what is wrong.
SettingsSection {
    id: root

    required property DownloadManager manager
    readonly property ProxySettingsView proxy: proxyView
    readonly property bool manual: modePicker.currentIndex === 2

    title: proxyView.title

    ProxySettingsView {
        id: proxyView
        manager: root.manager
    }

    function applyFields() {
        proxyView.apply(modePicker.currentIndex, kindPicker.currentIndex, hostField.text, portField.text,
                        userField.text, passwordField.text, resolveBox.checked)
        passwordField.text = ""
    }

    ComboBox {
        id: modePicker
        objectName: "proxyModePicker"
        Layout.fillWidth: true
        model: proxyView.modeLabels
        currentIndex: proxyView.modeIndex
        font: Theme.control
        Accessible.name: proxyView.title
        contentItem: Text {
            leftPadding: 10
            text: modePicker.displayText
            font: Theme.control
            color: Theme.primaryText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        onActivated: (index) => {
            if (index !== 2)
                root.applyFields()
        }
    }
    GridLayout {
        objectName: "proxyFields"
        visible: root.manual
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 10
        rowSpacing: 6
        ComboBox {
            id: kindPicker
            objectName: "proxyKindPicker"
            Layout.columnSpan: 2
            model: proxyView.kindLabels
            currentIndex: proxyView.kindIndex
            font: Theme.control
            Accessible.name: proxyView.title
            contentItem: Text {
                leftPadding: 10
                rightPadding: 24
                text: kindPicker.displayText
                font: Theme.control
                color: Theme.primaryText
                verticalAlignment: Text.AlignVCenter
            }
        }
        Text { text: proxyView.hostLabel; font: Theme.body; color: Theme.primaryText }
        TextField {
            id: hostField
            objectName: "proxyHostField"
            Layout.fillWidth: true
            text: proxyView.host
            font: Theme.control
            Accessible.name: proxyView.hostLabel
        }
        Text { text: proxyView.portLabel; font: Theme.body; color: Theme.primaryText }
        TextField {
            id: portField
            objectName: "proxyPortField"
            Layout.fillWidth: true
            text: proxyView.port
            inputMethodHints: Qt.ImhDigitsOnly
            font: Theme.control
            Accessible.name: proxyView.portLabel
        }
        Text { text: proxyView.userLabel; font: Theme.body; color: Theme.primaryText }
        TextField {
            id: userField
            objectName: "proxyUserField"
            Layout.fillWidth: true
            text: proxyView.user
            font: Theme.control
            Accessible.name: proxyView.userLabel
        }
        Text { text: proxyView.passwordLabel; font: Theme.body; color: Theme.primaryText }
        TextField {
            id: passwordField
            objectName: "proxyPasswordField"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            placeholderText: proxyView.passwordPlaceholder
            font: Theme.control
            Accessible.name: proxyView.passwordLabel
        }
        CheckBox {
            id: resolveBox
            objectName: "proxyResolveBox"
            Layout.columnSpan: 2
            visible: kindPicker.currentIndex === 2
            checked: proxyView.resolveThroughProxy
            text: proxyView.resolveLabel
            font: Theme.control
        }
        Button {
            objectName: "proxyApplyButton"
            Layout.columnSpan: 2
            Layout.alignment: Qt.AlignRight
            text: proxyView.applyTitle
            font: Theme.control
            onClicked: root.applyFields()
        }
    }
    SettingsCaption {
        objectName: "proxyProblem"
        visible: text !== ""
        text: proxyView.problem
        color: Theme.amber
    }
    SettingsCaption {
        objectName: "proxyKeyringProblem"
        visible: text !== "" && root.manual
        text: proxyView.keyringProblem
        color: Theme.amber
    }
}
