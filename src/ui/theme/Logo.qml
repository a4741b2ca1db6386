import QtQuick
import Pelumbra

// The application logo at 42 x 42, or the gradient tile when the logo cannot be read.
Item {
    implicitWidth: 42
    implicitHeight: 42

    Image {
        anchors.fill: parent
        visible: Theme.logoSource !== ""
        source: Theme.logoSource
        sourceSize.width: 84
        sourceSize.height: 84
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }

    Rectangle {
        anchors.fill: parent
        visible: Theme.logoSource === ""
        radius: 13
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.aqua }
            GradientStop { position: 1; color: Theme.sky }
        }
        Symbol {
            anchors.centerIn: parent
            name: "arrow.down.to.line.compact"
            size: 18
            color: Theme.ink
        }
    }
}
