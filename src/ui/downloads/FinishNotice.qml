import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The countdown before a suspend or power off once every download has finished, with its
// Cancel button; also why the last power action did not happen.
Rectangle {
    id: root

    required property FinishActionView action

    visible: root.action.countingDown || root.action.lastError !== ""
    implicitHeight: visible ? line.implicitHeight + 16 : 0
    color: Theme.alpha(Theme.amber, 0.16)

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 12
        Text {
            objectName: "finishNoticeText"
            Layout.fillWidth: true
            text: root.action.countingDown ? root.action.notice : root.action.lastError
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.primaryText
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Button {
            objectName: "finishCancelButton"
            visible: root.action.countingDown
            text: root.action.cancelTitle
            font: Theme.control
            onClicked: root.action.cancelCountdown()
        }
    }
}
