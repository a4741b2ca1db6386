import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The window's alert for the manager's error or information text. However it goes away,
// both texts are cleared.
Dialog {
    id: root

    required property MainViewState view

    objectName: "messageAlert"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 80 : 420)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: root.view.alertTitle
    onClosed: {
        root.view.dismissAlert()
        // The keyboard goes back where it was (the list, a row's button).
        if (returnFocus)
            returnFocus.forceActiveFocus(Qt.OtherFocusReason)
        returnFocus = null
    }
    property Item returnFocus: null
    onAboutToShow: returnFocus = parent && parent.Window ? parent.Window.activeFocusItem : null
    Component.onCompleted: if (root.view.alertPresented) open()

    Connections {
        target: root.view
        function onViewChanged() {
            if (root.view.alertPresented && !root.visible)
                root.open()
            else if (!root.view.alertPresented && root.visible)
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
        font: Theme.sectionTitle
        color: Theme.primaryText
    }
    contentItem: Text {
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.title
        Accessible.description: text
        text: root.view.alertMessage
        wrapMode: Text.Wrap
        font: Theme.body
        color: Theme.secondaryText
    }
    footer: Item {
        implicitHeight: okButton.implicitHeight + 32
        DialogButton {
            id: okButton
            objectName: "alertOK"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("OK")
            onClicked: root.close()
        }
    }
    // Return presses OK at once; Escape closes (the close policy).
    onOpened: okButton.forceActiveFocus()
}
