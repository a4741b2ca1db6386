import QtQuick
import QtQuick.Layouts
import Pelumbra

// The downloads page: add panel, then the list header and rows, or the empty state.
ColumnLayout {
    id: root

    required property MainViewState view

    spacing: 18

    AddPanel {
        Layout.fillWidth: true
        view: root.view
    }

    EmptyState {
        Layout.fillWidth: true
        visible: !root.view.hasVisibleItems
    }

    ListHeader {
        Layout.fillWidth: true
        Layout.topMargin: 3
        visible: root.view.hasVisibleItems
        view: root.view
    }

    Column {
        Layout.fillWidth: true
        visible: root.view.hasVisibleItems
        spacing: 9

        Repeater {
            model: root.view.visibleModel
            delegate: DownloadRow {
                width: parent ? parent.width : 0
                view: root.view
            }
        }
    }
}
