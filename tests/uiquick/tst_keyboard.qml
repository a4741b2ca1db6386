import QtQuick
import QtTest
import Pelumbra
import PelumbraTest

// The main window by keyboard alone: Tab reaches every control, the list answers its keys,
// and the dialogs take Return and Escape.
TestCase {
    id: testCase
    name: "Keyboard"
    when: windowShown
    visible: true
    width: 1030
    height: 700

    Component {
        id: viewComponent
        MainView {
            width: 1030
            height: 700
        }
    }

    function createView() {
        const view = createTemporaryObject(viewComponent, testCase, { manager: TestBed.manager })
        verify(view)
        waitForRendering(view)
        return view
    }

    function init() {
        AppSettings.languageRaw = "en"
    }
    function cleanup() {
        TestBed.reset()
    }

    // The objectNames that Tab visits, in order, from the first filter, over one round.
    function tabRound(view) {
        const first = findChild(view, "filter_0")
        first.forceActiveFocus(Qt.TabFocusReason)
        const names = []
        for (let i = 0; i < 40; ++i) {
            const item = testCase.Window.activeFocusItem
            verify(item, "something holds the focus after " + i + " presses of Tab")
            if (i > 0 && item === first)
                break
            names.push(item.objectName)
            keyClick(Qt.Key_Tab)
        }
        return names
    }

    function test_tabReachesEveryControl() {
        const view = createView()
        const names = tabRound(view)
        for (const wanted of ["filter_0", "filter_1", "filter_2", "converterButton", "settingsButton", "urlField",
                              "addButton", "selectToggle", "selectControl", "rowButton_pause",
                              "rowButton_cancel"]) {
            verify(names.indexOf(wanted) >= 0, wanted + " is reached by Tab; visited: " + names.join(", "))
        }
        verify(names.indexOf("transferRow") >= 0 || names.indexOf("transferList") >= 0,
               "the list is reached by Tab; visited: " + names.join(", "))
        verify(names.indexOf("filter_0") < names.indexOf("urlField"), "sidebar before the add field")
        verify(names.indexOf("urlField") < names.indexOf("selectToggle"), "add field before the list header")
    }

    function test_focusedControlShowsIt() {
        const view = createView()
        const filter = findChild(view, "filter_1")
        filter.forceActiveFocus(Qt.TabFocusReason)
        verify(filter.visualFocus, "keyboard focus is visual focus")
        const ring = findChild(filter, "focusRing")
        verify(ring, "the focused filter has a focus ring")
        verify(ring.visible, "and it shows")
        keyClick(Qt.Key_Space)
        compare(view.view.selectedFilter, ListFilter.InProgress)
        keyClick(Qt.Key_Tab)
        verify(!ring.visible, "the ring goes with the focus")
        verify(findChild(view, "filter_2").visualFocus, "Tab went on to the next filter")
    }

    function test_listKeys() {
        const view = createView()
        const list = findChild(view, "transferList")
        list.forceActiveFocus(Qt.TabFocusReason)
        compare(list.currentIndex, 0)
        verify(list.activeFocus, "the list holds the focus (" + testCase.Window.activeFocusItem + ")")
        tryVerify(() => list.currentItem !== null, 2000, "the current row is built")
        const toggle = findChild(view, "selectToggle")
        compare(toggle.text, "Select All")
        keyClick(Qt.Key_Space)
        compare(toggle.text, "Deselect All", "Space ticks the current row")
        keyClick(Qt.Key_Space)
        compare(toggle.text, "Select All", "and unticks it")
        keyClick(Qt.Key_A, Qt.ControlModifier)
        compare(toggle.text, "Deselect All", "Ctrl+A ticks every visible row")
        toggle.clicked()
        compare(toggle.text, "Select All")
    }

    function test_deleteAsksAndEscapeKeeps() {
        const view = createView()
        const list = findChild(view, "transferList")
        list.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => list.currentItem !== null, 2000, "the current row is built")
        keyClick(Qt.Key_Delete)
        const dialog = findChild(view, "confirmDialog")
        tryCompare(dialog, "opened", true, 2000)
        compare(TestBed.firstStatus, "queued", "nothing deleted before the answer")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false, 2000)
        compare(TestBed.firstStatus, "queued")
        verify(!view.view.confirmation.pending)

        // Return on the focused Keep button keeps too.
        keyClick(Qt.Key_Delete)
        tryCompare(dialog, "opened", true, 2000)
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false, 2000)
        compare(TestBed.firstStatus, "queued")
    }

    function test_cancelButtonAsksThenDeletes() {
        const view = createView()
        TestBed.holdQueue()
        TestBed.addPaused("extra.bin")
        tryCompare(TestBed, "count", 2, 2000)
        const dialog = findChild(view, "confirmDialog")
        const list = findChild(view, "transferList")
        tryVerify(() => list.count === 2 && list.itemAtIndex(0) !== null && list.itemAtIndex(1) !== null, 2000)
        let row = list.itemAtIndex(0)
        if (row.fileName !== "extra.bin")
            row = list.itemAtIndex(1)
        compare(row.fileName, "extra.bin")
        const cancel = findChild(row, "rowButton_cancel")
        verify(cancel)
        mouseClick(cancel)
        tryCompare(dialog, "opened", true, 2000)
        compare(TestBed.count, 2, "one click deletes nothing")
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Return)
        tryCompare(TestBed, "count", 1, 2000)
        compare(TestBed.firstStatus, "paused", "the other transfer is untouched")
    }

    function test_alertTakesReturn() {
        const view = createView()
        TestBed.manager.add("not a link at all")
        const alert = findChild(view, "messageAlert")
        tryCompare(alert, "opened", true, 2000)
        keyClick(Qt.Key_Return)
        tryCompare(alert, "visible", false, 2000)
    }
}
