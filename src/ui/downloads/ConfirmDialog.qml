import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// Asks before unfinished transfers lose their data. Keep has the focus, so Return or Escape
// keeps everything; the red button (or Tab then Return) deletes.
Dialog {
    id: root

    required property ConfirmationState confirmation

    objectName: "confirmDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 80 : 440)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: confirmation.title
    // However it closes without the red button, nothing is deleted.
    onClosed: {
        confirmation.dismiss()
        // The keyboard goes back where it was (the list, a row's button).
        if (returnFocus)
            returnFocus.forceActiveFocus(Qt.OtherFocusReason)
        returnFocus = null
    }
    property Item returnFocus: null
    onAboutToShow: returnFocus = parent && parent.Window ? parent.Window.activeFocusItem : null
    onOpened: keepButton.forceActiveFocus()

    Connections {
        target: root.confirmation
        function onChanged() {
            if (root.confirmation.pending && !root.visible)
                root.open()
            else if (!root.confirmation.pending && root.visible)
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
    contentItem: Text {
        objectName: "confirmMessage"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.title
        Accessible.description: text
        text: root.confirmation.message
        wrapMode: Text.Wrap
        font: Theme.body
        color: Theme.secondaryText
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
                id: keepButton
                objectName: "confirmKeep"
                text: root.confirmation.keepTitle
                fill: Theme.panel
                textColor: Theme.primaryText
                onClicked: root.close()
            }
            DialogButton {
                objectName: "confirmDelete"
                text: root.confirmation.confirmTitle
                fill: Theme.red
                textColor: Theme.ink
                onClicked: root.confirmation.confirm()
            }
        }
    }
}
