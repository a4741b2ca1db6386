#!/usr/bin/python3
"""Starts `pelumbra` under a private Xvfb display, D-Bus session and AT-SPI bus, in a temporary
HOME, and checks the accessibility tree a screen reader sees: every control of the main window
and of the settings window has a name, and the filters and Select All take keyboard focus.

Usage: accessibility_tree.py PELUMBRA   (run by ctest; needs xvfb, at-spi2-core, python3-pyatspi)
Every wait is bounded; a failure says what was missing.
"""
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CONTROL_ROLES = {
    "push button", "check box", "radio button", "combo box", "slider", "text", "entry",
    "toggle button", "menu item", "list item", "spin button", "page tab",
}
DEADLINE_SECONDS = 40


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def start_xvfb(env, log):
    """Xvfb picks a free display itself and writes its number once it accepts connections, so
    parallel runs never race for a number. -noreset: the AT-SPI launcher is the first client and
    leaves at once; a server that resets then refuses the program's connection."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x900x24", "-nolisten", "tcp", "-noreset"],
                               env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                               pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    end = time.monotonic() + 15
    while time.monotonic() < end and not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        stop(process)
        fail("Xvfb did not start (exit %s)" % process.poll())
    return process, ":" + number.strip().decode()


def wait_for(what, predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    fail("timed out after %d s waiting for %s" % (seconds, what))


def start(command, env, log):
    return subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)


def stop(process):
    if process and process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def describe(node):
    try:
        return "%s %r" % (node.getRoleName(), node.name)
    except Exception:
        return "<gone>"


def check_window(pyatspi, window, label, wanted_focusable=()):
    unnamed = []
    controls = 0
    names = {}
    for node in walk(window):
        try:
            role = node.getRoleName()
            name = node.name or ""
            states = node.getState()
        except Exception:
            continue
        if role not in CONTROL_ROLES:
            continue
        if not states.contains(pyatspi.STATE_SHOWING):
            continue
        controls += 1
        names[name] = states
        if not name.strip():
            path = []
            parent = node
            for _ in range(4):
                try:
                    parent = parent.parent
                    path.append(describe(parent))
                except Exception:
                    break
            unnamed.append("%s (inside %s)" % (role, " < ".join(path)))
    if controls < 5:
        fail("%s: only %d controls in the accessibility tree; is accessibility on?" % (label, controls))
    if unnamed:
        fail("%s: %d controls without a name:\n  %s" % (label, len(unnamed), "\n  ".join(unnamed)))
    for wanted in wanted_focusable:
        matches = [n for n in names if n == wanted or n.startswith(wanted + ",")]
        if not matches:
            fail("%s: no control named %r; names: %s" % (label, wanted, sorted(names)))
        if not names[matches[0]].contains(pyatspi.STATE_FOCUSABLE):
            fail("%s: %r cannot take keyboard focus" % (label, matches[0]))
    print("%s: %d controls, all named" % (label, controls), flush=True)


def main():
    if len(sys.argv) != 2:
        fail("usage: accessibility_tree.py PELUMBRA")
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "dbus-daemon"):
        if not shutil.which(tool):
            fail("%s is not installed (scripts/setup.sh installs it)" % tool)
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.path.exists(launcher):
        fail("at-spi-bus-launcher is missing (package at-spi2-core)")

    home = tempfile.mkdtemp(prefix="pelumbra-a11y-")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "DISPLAY", "WAYLAND", "QT_"))}
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": home + "/config",
        "XDG_DATA_HOME": home + "/data",
        "XDG_CACHE_HOME": home + "/cache",
        "XDG_RUNTIME_DIR": home + "/run",
        "LC_ALL": "C.UTF-8",
        "LANGUAGE": "en",
    })
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    # Two transfers in the list, so the rows, their buttons and Select All are there: one
    # paused (a closed loopback port), one finished.
    data = os.path.join(env["XDG_DATA_HOME"], "Pelumbra")
    os.makedirs(data)
    downloads = os.path.join(home, "Downloads")
    os.makedirs(downloads)
    open(os.path.join(downloads, "done.txt"), "w").write("done\n")
    records = [
        {"id": "6B0F5C43-3C1B-4F7B-9E0A-3B7C1D2E4F51", "sourceURL": "http://127.0.0.1:1/half.iso",
         "fileName": "half.iso", "destinationFolder": downloads, "status": "paused", "receivedBytes": 0,
         "speedBytesPerSecond": 0, "spans": [], "connectionCount": 8},
        {"id": "6B0F5C43-3C1B-4F7B-9E0A-3B7C1D2E4F52", "sourceURL": "http://127.0.0.1:1/done.txt",
         "fileName": "done.txt", "destinationFolder": downloads, "status": "completed", "receivedBytes": 5,
         "totalBytes": 5, "speedBytesPerSecond": 0, "spans": [], "connectionCount": 8},
    ]
    with open(os.path.join(data, "downloads.json"), "w") as handle:
        json.dump(records, handle)
    log_path = os.path.join(home, "log.txt")
    log = open(log_path, "w")
    processes = []
    bus_pid = None
    try:
        xvfb, env["DISPLAY"] = start_xvfb(env, log)
        processes.append(xvfb)

        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             env=env, capture_output=True, text=True, timeout=15)
        if bus.returncode != 0:
            fail("cannot start a D-Bus session: " + bus.stderr)
        address, pid = bus.stdout.split("\n")[:2]
        bus_pid = int(pid)
        env["DBUS_SESSION_BUS_ADDRESS"] = address.strip()
        processes.append(start([launcher, "--launch-immediately"], env, log))

        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_RUNTIME_DIR")})
        import pyatspi  # after the bus exists: it connects on import

        app_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb")
        app = start([program], app_env, log)
        processes.append(app)

        def application():
            if app.poll() is not None:
                log.flush()
                with open(log_path, errors="replace") as output:
                    tail = "".join(output.readlines()[-20:])
                fail("pelumbra ended early (exit %s); its output ends:\n%s" % (app.returncode, tail))
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(index)
                if candidate is not None and candidate.name and candidate.name.lower().startswith("pelumbra"):
                    return candidate
            return None

        pelumbra = wait_for("pelumbra on the AT-SPI bus", application, DEADLINE_SECONDS)

        def window_named(title):
            # Windows come and go: ask the desktop afresh each time, never a cached list.
            app_now = application() or pelumbra
            for index in range(app_now.childCount):
                window = app_now.getChildAtIndex(index)
                if window is not None and window.name == title:
                    return window
            return None

        def main_window_ready():
            window = window_named("Pelumbra")
            if window is None:
                return None
            return window if any(n.name == "Settings" for n in walk(window)) else None

        main_window = wait_for("the main window with its controls", main_window_ready, DEADLINE_SECONDS)
        wait_for("the rows", lambda: sum(1 for n in walk(main_window) if n.getRoleName() == "list item") >= 2, 15)
        check_window(pyatspi, main_window, "main window",
                     wanted_focusable=("All", "In Progress", "Completed", "Select All", "Settings",
                                       "Links to download"))

        settings_button = next(n for n in walk(main_window) if n.name == "Settings" and n.getRoleName() == "push button")
        # The settings window opens from the keyboard, as a user without a mouse opens it:
        # focus on the gear button, then Space.
        settings_button.queryComponent().grabFocus()
        wait_for("keyboard focus on the gear button",
                 lambda: settings_button.getState().contains(pyatspi.STATE_FOCUSED), 15)
        pyatspi.Registry.generateKeyboardEvent(65, None, pyatspi.KEY_PRESSRELEASE)  # Space
        settings = wait_for("the settings window, opened with Space", lambda: window_named("Settings"), DEADLINE_SECONDS)
        wait_for("the settings controls", lambda: sum(1 for n in walk(settings) if n.getRoleName() == "slider") >= 3, 15)
        check_window(pyatspi, settings, "settings window",
                     wanted_focusable=("Language", "Connections per file", "Notify when a download finishes"))
        print("PASS", flush=True)
    finally:
        for process in reversed(processes):
            stop(process)
        if bus_pid:
            try:
                os.kill(bus_pid, signal.SIGTERM)
            except OSError:
                pass
        log.close()
        if os.environ.get("PELUMBRA_KEEP_A11Y_HOME"):
            print("kept " + home)
        else:
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except SystemExit:
        raise
    except Exception as error:  # a gone object or a missing interface: say so, never hang
        fail("%s: %s" % (type(error).__name__, error))
