import QtQuick
import QtQuick.Layouts
import Pelumbra

// A caption of the settings form: the system font at 11 in the secondary colour, wrapping.
Text {
    Layout.fillWidth: true
    wrapMode: Text.Wrap
    font: Theme.caption
    color: Theme.secondaryText
}
