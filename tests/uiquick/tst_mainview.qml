import QtQuick
import QtQuick.Controls
import QtTest
import Pelumbra
import PelumbraTest

// The main window's content offscreen, over a manager whose list holds one queued transfer.
TestCase {
    id: testCase
    name: "MainView"
    when: windowShown
    // Clicks reach only visible items.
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

    function cleanup() {
        AppSettings.languageRaw = "en"
        TestBed.reset()
    }

    function test_languageSwitchChangesTheLabelsAtOnce() {
        AppSettings.languageRaw = "en"
        const view = createView()
        const title = findChild(view, "pageTitle")
        const heading = findChild(view, "downloadsHeading")
        const status = findChild(view, "statusLabel")
        compare(title.text, "Downloads")
        compare(heading.text, "DOWNLOADS")
        compare(status.text, "Queued")

        AppSettings.languageRaw = "zh-Hans"
        compare(title.text, "文件下载")
        compare(heading.text, "下载队列")
        compare(status.text, "排队中")
        compare(findChild(view, "connectionLabel").text, "等待服务器探测")

        AppSettings.languageRaw = "en"
        compare(heading.text, "DOWNLOADS")
        compare(status.text, "Queued")
    }

    function test_rowPauseButtonPausesThatTransfer() {
        compare(TestBed.firstStatus, "queued")
        const view = createView()
        const pause = findChild(view, "rowButton_pause")
        verify(pause, "a queued transfer offers Pause")
        mouseClick(pause)
        tryCompare(TestBed, "firstStatus", "paused", 2000)
        tryVerify(() => findChild(view, "rowButton_resume") !== null, 2000)
    }

    function test_whenDownloadsFinishMenuCountsDownAndCanBeCancelled() {
        const view = createView()
        const button = findChild(view, "finishActionButton")
        compare(button.text, "When Downloads Finish: Do Nothing")
        mouseClick(button)
        const menu = findChild(view, "finishMenu")
        tryVerify(() => menu.opened, 2000)
        mouseClick(findChild(view, "finishChoice2"))
        compare(button.text, "When Downloads Finish: Suspend")
        const notice = findChild(view, "finishNotice")
        verify(!notice.visible, "nothing happens while a transfer waits")

        // The last waiting transfer stops: the countdown begins.
        TestBed.holdQueue()
        tryVerify(() => notice.visible, 2000)
        verify(findChild(view, "finishNoticeText").text.indexOf("This computer will suspend in") >= 0,
               findChild(view, "finishNoticeText").text)
        mouseClick(findChild(view, "finishCancelButton"))
        verify(!notice.visible)
        compare(button.text, "When Downloads Finish: Do Nothing", "a cancelled countdown ends the choice")
        compare(TestBed.powerActions.length, 0)
    }

    function test_rowMenuAsksForASpeedLimitAndANewLink() {
        TestBed.addPaused("archive.zip")
        const view = createView()
        const input = view.view.rowInput
        const overlay = view.Overlay.overlay
        // The first row (the paused transfer) shows its menu from the menu key.
        const openMenu = () => {
            const row = findChild(view, "transferRow")
            verify(row)
            row.forceActiveFocus()
            keyClick(Qt.Key_Menu)
            tryVerify(() => findChild(overlay, "rowMenu_limitSpeed") !== null, 2000)
        }
        openMenu()
        mouseClick(findChild(overlay, "rowMenu_limitSpeed"))
        tryVerify(() => input.shown, 2000)
        compare(input.title, "Limit Speed")
        compare(input.text, "", "no limit yet")
        verify(!input.submit("fast"))
        verify(input.problem !== "", "a text that is no rate is refused with its reason")
        verify(input.shown)
        verify(input.submit("512K"))
        verify(!input.shown)
        compare(findChild(view, "speedLimit").text, "", "the limit of a paused transfer is not in force yet")

        openMenu()
        mouseClick(findChild(overlay, "rowMenu_changeLink"))
        tryVerify(() => input.shown, 2000)
        compare(input.title, "Change Link")
        compare(input.text, "http://127.0.0.1:1/archive.zip")
        verify(!input.submit("ftp://127.0.0.1/archive.zip"))
        verify(input.problem.indexOf("not an HTTP or HTTPS link") >= 0, input.problem)
        input.dismiss()
        verify(!input.shown)
    }
}
