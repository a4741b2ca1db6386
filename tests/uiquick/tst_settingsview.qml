import QtQuick
import QtTest
import Pelumbra
import PelumbraTest

// The settings form offscreen, over the test bed's manager.
TestCase {
    id: testCase
    name: "SettingsView"
    when: windowShown
    // A TestCase is hidden by default; the form takes real clicks only when shown.
    visible: true
    width: 556
    height: 1500

    Component {
        id: settingsComponent
        SettingsView {
            width: 556
            height: 1500
        }
    }

    function createView() {
        const view = createTemporaryObject(settingsComponent, testCase, { manager: TestBed.manager })
        verify(view)
        waitForRendering(view)
        return view
    }

    function cleanup() {
        TestBed.manager.setConnectionCount(8)
    }

    function test_cancelledFolderChooserChangesNothing() {
        // A folder that exists (the temporary HOME above the download folder).
        const original = TestBed.manager.destinationFolder
        const home = original.substring(0, original.lastIndexOf("/"))
        TestBed.manager.setDestinationFolder(home)
        const view = createView()
        const before = TestBed.manager.destinationFolder
        const chooser = view.folderChooser
        mouseClick(findChild(view, "changeFolderButton"))
        tryVerify(() => chooser.visible, 3000, "the folder chooser opens")
        compare(chooser.currentFolder.toString(), view.settings.folderUrl.toString(), "it starts at the current folder")

        chooser.reject()
        tryVerify(() => !chooser.visible, 3000)
        compare(TestBed.manager.destinationFolder, before)
        compare(findChild(view, "folderPath").text, before)
        TestBed.manager.setDestinationFolder(original)
    }

    function test_oddConnectionCountSitsBetweenStepsAndSnapsWhenMoved() {
        TestBed.manager.setConnectionCount(3)
        const view = createView()
        const group = findChild(view, "connectionsGroup")
        const slider = findChild(group, "slider")
        compare(slider.value, 3)
        fuzzyCompare(slider.position, 1 / 62, 0.001)
        compare(findChild(group, "sliderValue").text, "3 connections")

        // Dragging the handle lands on an even count.
        const handle = slider.handle
        const y = slider.height / 2
        mousePress(slider, handle.x + handle.width / 2, y)
        mouseMove(slider, slider.leftPadding + slider.availableWidth * 0.61, y)
        mouseRelease(slider, slider.leftPadding + slider.availableWidth * 0.61, y)
        tryVerify(() => TestBed.manager.connectionsPerFile % 2 === 0)
        verify(TestBed.manager.connectionsPerFile >= 38 && TestBed.manager.connectionsPerFile <= 42,
               "near 61 % of 2...64: " + TestBed.manager.connectionsPerFile)
        compare(findChild(group, "sliderValue").text, TestBed.manager.connectionsPerFile + " connections")

        // An arrow key from an odd count goes to the neighbouring even one.
        TestBed.manager.setConnectionCount(3)
        slider.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(TestBed.manager.connectionsPerFile, 4)
        keyClick(Qt.Key_Left)
        compare(TestBed.manager.connectionsPerFile, 2)
    }

    function test_switchShowsTheManagerValue() {
        const view = createView()
        const row = findChild(view, "resumeSwitch")
        const toggle = findChild(row, "switch")
        const before = TestBed.manager.autoResumeDownloads
        compare(toggle.checked, before)
        mouseClick(toggle)
        tryCompare(TestBed.manager, "autoResumeDownloads", !before)
        compare(toggle.checked, !before)
        TestBed.manager.setAutoResumeDownloads(before)
        compare(toggle.checked, before, "a change made elsewhere shows at once")
    }

    function test_manualProxyIsTakenOrItsFaultShownAndTheMissingKeyringSaid() {
        const view = createView()
        const section = findChild(view, "proxySection")
        const proxy = section.proxy
        compare(proxy.modeIndex, 0, "the environment's proxy by default")
        verify(!findChild(view, "proxyFields").visible)

        findChild(view, "proxyModePicker").currentIndex = 2
        verify(findChild(view, "proxyFields").visible)
        findChild(view, "proxyKindPicker").currentIndex = 2
        findChild(view, "proxyHostField").text = "127.0.0.1"
        findChild(view, "proxyPortField").text = "99999"
        findChild(view, "proxyUserField").text = "ann"
        findChild(view, "proxyPasswordField").text = "s3cret"
        mouseClick(findChild(view, "proxyApplyButton"))
        compare(proxy.modeIndex, 0, "a wrong port changes nothing")
        verify(findChild(view, "proxyProblem").visible)
        verify(proxy.problem.indexOf("port") >= 0, proxy.problem)

        findChild(view, "proxyPortField").text = "1080"
        findChild(view, "proxyPasswordField").text = "s3cret"
        mouseClick(findChild(view, "proxyApplyButton"))
        compare(proxy.problem, "")
        compare(proxy.modeIndex, 2)
        compare(proxy.kindIndex, 2)
        compare(proxy.host, "127.0.0.1")
        compare(proxy.port, "1080")
        compare(findChild(view, "proxyPasswordField").text, "", "the password leaves the field")
        // The tests' session bus has no keyring: the window says the password is not kept.
        tryVerify(() => findChild(view, "proxyKeyringProblem").visible, 20000)
        verify(proxy.keyringProblem.indexOf("No keyring") === 0, proxy.keyringProblem)

        findChild(view, "proxyModePicker").currentIndex = 1
        proxy.apply(1, 0, "", "", "", "", true)
        compare(proxy.modeIndex, 1)
        proxy.apply(0, 0, "", "", "", "", true)
        compare(proxy.modeIndex, 0)
    }

    function test_totalSpeedLimitIsOffByDefaultAndTakesARate() {
        const view = createView()
        const field = findChild(view, "speedLimitField")
        compare(field.text, "", "off by default")
        compare(TestBed.manager.totalSpeedLimit, 0)

        field.forceActiveFocus()
        field.text = "fast"
        field.editingFinished()
        verify(findChild(view, "speedLimitProblem").visible)
        compare(TestBed.manager.totalSpeedLimit, 0)

        field.text = "2M"
        field.editingFinished()
        compare(TestBed.manager.totalSpeedLimit, 2 * 1024 * 1024)
        verify(!findChild(view, "speedLimitProblem").visible)
        compare(field.text, "2M")

        field.text = ""
        field.editingFinished()
        compare(TestBed.manager.totalSpeedLimit, 0)
    }

    function test_browserSectionSetsUpTheBrowsersFromTheKeyboard() {
        const view = createView()
        const button = findChild(view, "installBrowsersButton")
        compare(button.Accessible.name, view.browsers.installText)
        verify(button.Accessible.description !== "", "a screen reader hears what the button does")
        const report = findChild(view, "browserReport")
        verify(!report.visible, "nothing to report before the button is pressed")

        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => report.visible)
        verify(!view.browsers.reportIsError, report.text)
        for (const row of view.browsers.browsers)
            verify(row.ready, row.state)
    }
}
