import QtQuick
import Pelumbra

// A named symbol drawn from the Material Icons font.
Text {
    property string name
    property int size: 14

    text: Theme.glyph(name)
    font.family: Theme.symbolFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
