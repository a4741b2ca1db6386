import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// One slider of the settings form: title and value, the aqua slider, and its caption.
ColumnLayout {
    id: root

    required property SettingSlider setting

    Layout.fillWidth: true
    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        Text {
            text: root.setting.title
            font: Theme.body
            color: Theme.primaryText
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "sliderValue"
            text: root.setting.valueText
            font: Theme.metricEmphasis
            color: Theme.aqua
        }
    }

    Slider {
        id: slider
        objectName: "slider"
        Layout.fillWidth: true
        from: root.setting.from
        to: root.setting.to
        stepSize: root.setting.stepSize
        snapMode: Slider.SnapAlways
        // The stored value need not sit on a step; it is shown where it is.
        value: root.setting.value
        onMoved: root.setting.move(value)
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.setting.title
        Accessible.description: root.setting.valueText
        Keys.onLeftPressed: (event) => { root.setting.step(-1); event.accepted = true }
        Keys.onDownPressed: (event) => { root.setting.step(-1); event.accepted = true }
        Keys.onRightPressed: (event) => { root.setting.step(1); event.accepted = true }
        Keys.onUpPressed: (event) => { root.setting.step(1); event.accepted = true }
        palette.dark: Theme.aqua
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Theme.subtleLine
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Theme.aqua
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            implicitWidth: 18
            implicitHeight: 18
            radius: 9
            color: slider.pressed ? Theme.aqua : Theme.panelRaised
            border.width: 2
            border.color: Theme.aqua
            FocusRing { target: parent; targetRadius: 9; shown: slider.visualFocus }
        }
    }

    SettingsCaption {
        visible: text !== ""
        text: root.setting.caption
    }
}
