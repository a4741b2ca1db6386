import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The one-line question of a row's menu: a speed limit or a new link. Return takes the answer;
// a refused one stays with its reason under the field.
Dialog {
    id: root

    required property RowInputState input

    objectName: "rowInputDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 80 : 480)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: input.title
    onClosed: input.dismiss()
    onOpened: {
        field.text = input.text
        field.selectAll()
        field.forceActiveFocus()
    }

    Connections {
        target: root.input
        function onChanged() {
            if (root.input.shown && !root.visible)
                root.open()
            else if (!root.input.shown && root.visible)
                root.close()
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.panelRaised
        border.width: 1
        border.color: Theme.subtleLine
    }
    header: Text {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: root.title
        wrapMode: Text.Wrap
        font: Theme.sectionTitle
        color: Theme.primaryText
    }
    contentItem: ColumnLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: root.input.message
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.secondaryText
        }
        TextField {
            id: field
            objectName: "rowInputField"
            Layout.fillWidth: true
            font: Theme.body
            Accessible.name: root.input.title
            Keys.onReturnPressed: root.input.submit(field.text)
            Keys.onEnterPressed: root.input.submit(field.text)
        }
        Text {
            objectName: "rowInputProblem"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.input.problem
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.amber
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 32
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            DialogButton {
                objectName: "rowInputCancel"
                text: root.input.cancelTitle
                fill: Theme.panel
                textColor: Theme.primaryText
                onClicked: root.close()
            }
            DialogButton {
                objectName: "rowInputAccept"
                text: root.input.acceptTitle
                fill: Theme.aqua
                textColor: Theme.ink
                onClicked: root.input.submit(field.text)
            }
        }
    }
}
