import QtQuick
import Pelumbra

// A short notice at the bottom of the window that goes by itself (the view state times it);
// a click dismisses it at once. Screen readers hear it as it appears.
Rectangle {
    id: root

    required property MainViewState view

    objectName: "passingNotice"
    visible: view.noticeText !== ""
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    width: Math.min(label.implicitWidth + 36, parent.width - 80)
    height: label.implicitHeight + 20
    radius: 10
    color: Theme.panelRaised
    border.width: 1
    border.color: Theme.alpha(Theme.aqua, 0.5)
    z: 50
    Accessible.role: Accessible.StaticText
    Accessible.name: view.noticeText

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.parent ? root.parent.width - 116 : implicitWidth)
        text: root.view.noticeText
        wrapMode: Text.Wrap
        font: Theme.body
        color: Theme.primaryText
    }
    TapHandler { onTapped: root.view.dismissNotice() }
}
