import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelumbra

// The downloads page: add panel, then the list header over the rows, or the empty state. The
// rows are a list that builds only the rows in sight and scrolls under the header.
// Keys in the list: arrows move, Space ticks the current row, Ctrl+A ticks every row shown,
// Return opens its finished file, Delete removes the ticked rows (or the current one), each
// unfinished one after the window's confirmation.
ColumnLayout {
    id: root

    required property MainViewState view
    readonly property alias list: list

    spacing: 18

    AddPanel {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.topMargin: 20
        view: root.view
    }
    EmptyState {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        visible: !root.view.hasVisibleItems
    }
    Item {
        Layout.fillHeight: true
        visible: !root.view.hasVisibleItems
    }
    ListHeader {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.topMargin: 3
        visible: root.view.hasVisibleItems
        view: root.view
    }

    ListView {
        id: list

        // The delegate (DownloadRow) carries the id; ListView knows it only as an Item.
        readonly property string currentId: currentItem ? currentItem.transferId : "" // qmllint disable type

        objectName: "transferList"
        visible: root.view.hasVisibleItems
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.topMargin: -9
        clip: true
        model: root.view.visibleModel
        spacing: 9
        topMargin: 0
        bottomMargin: 20
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        Accessible.role: Accessible.List
        Accessible.name: root.view.listTitle

        Keys.onSpacePressed: (event) => {
            if (list.currentId !== "")
                root.view.toggleSelection(list.currentId)
        }
        Keys.onReturnPressed: root.view.openFile(list.currentId)
        Keys.onEnterPressed: root.view.openFile(list.currentId)
        Keys.onDeletePressed: root.view.deletePressed(list.currentId)
        Keys.onPressed: (event) => {
            if (event.matches(StandardKey.SelectAll)) {
                root.view.selectAllVisible()
                event.accepted = true
            }
        }

        delegate: DownloadRow {
            objectName: "transferRow"
            x: 24
            width: list.width - 48
            view: root.view
            current: ListView.isCurrentItem && list.activeFocus
        }
    }
}
