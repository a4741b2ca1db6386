#!/usr/bin/python3
"""The extension in a real headless browser hands a clicked download to the running Pelumbra.

A loopback server gives a page that sets a cookie and links to a file; the browser clicks the
link; the test asserts that the running engine has the transfer, that Pelumbra's requests
(those with a Range header) carried the page as referrer and the cookie, and that the browser
saved nothing. Usage: browser_test.py chromium|firefox BUILD_DIR. Exit 77 when the browser is
not installed.
"""
import http.server
import json
import os
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

BROWSER, BUILD = sys.argv[1], os.path.abspath(sys.argv[2])
BIN = os.path.join(BUILD, 'bin')
HOST_NAME = 'org.pelumbra.native_host'
CHROMIUM_ID = 'gfjbfcknpdclocghhcpndmfjhjnlgogd'
FIREFOX_ID = 'browser-integration@pelumbra'
# Firefox gives the extension this internal address (a preference of the test's profile), so
# that the test can open the extension's own page.
FIREFOX_UUID = '3d6a8c1e-5f0b-4a57-9b2e-7c4d1e0f9a21'
FILE = b'P' * (3 << 20)
COOKIE = 'session=s3cr3t'
WAIT = 60


class Site(http.server.BaseHTTPRequestHandler):
    requests = []
    # The browser's own requests for the file (those without Range): how many began, and how
    # each that ended did ('whole' or 'cut').
    browser_downloads = 0
    browser_endings = []

    def log_message(self, *args):
        pass

    def do_GET(self):
        Site.requests.append({'path': self.path, **{k.lower(): v for k, v in self.headers.items()}})
        if self.path == '/':
            page = b'<html><body><a id="file" href="/file.bin">the file</a></body></html>'
            self.send_response(200)
            self.send_header('Content-Type', 'text/html')
            self.send_header('Set-Cookie', COOKIE + '; Path=/')
            self.send_header('Content-Length', str(len(page)))
            self.end_headers()
            self.wfile.write(page)
            return
        if self.path != '/file.bin':
            self.send_error(404)
            return
        start, end = 0, len(FILE) - 1
        ranged = self.headers.get('Range')
        if ranged:
            first, last = ranged.split('=')[1].split('-')
            start, end = int(first), int(last) if last else end
            self.send_response(206)
            self.send_header('Content-Range', f'bytes {start}-{end}/{len(FILE)}')
        else:
            self.send_response(200)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Disposition', 'attachment; filename="file.bin"')
        self.send_header('Content-Length', str(end - start + 1))
        self.end_headers()
        body = FILE[start:end + 1]
        # The browser's own request trickles, so that it is caught before it could finish.
        step, pause = (len(body), 0) if ranged else (65536, 0.2)
        if not ranged:
            Site.browser_downloads += 1
        ending = 'whole'
        try:
            for i in range(0, len(body), step):
                self.wfile.write(body[i:i + step])
                time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            ending = 'cut'
        if not ranged:
            Site.browser_endings.append(ending)


def wait_for(condition, what):
    deadline = time.time() + WAIT
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError('timed out waiting for ' + what)


def manifest(path, allowed):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump({'name': HOST_NAME, 'description': 'Pelumbra', 'path': os.path.join(BIN, 'pelumbra-native-host'),
                   'type': 'stdio', **allowed}, f)


def run_chromium(home, page, downloads):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    profile = os.path.join(home, 'chromium-profile')
    manifest(os.path.join(profile, 'NativeMessagingHosts', HOST_NAME + '.json'),
             {'allowed_origins': [f'chrome-extension://{CHROMIUM_ID}/']})
    extension = os.path.join(BUILD, 'browser', 'chromium')
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ('--headless=new', '--no-sandbox', f'--user-data-dir={profile}',
                     f'--disable-extensions-except={extension}', f'--load-extension={extension}'):
        options.add_argument(argument)
    options.add_experimental_option('excludeSwitches', ['disable-extensions'])
    options.add_experimental_option('prefs', {'download.default_directory': downloads,
                                              'download.prompt_for_download': False})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    try:
        # The extension's service worker starts with the browser; its listeners are in place
        # once it is active, which its own page can ask for.
        driver.set_script_timeout(WAIT)
        driver.get(f'chrome-extension://{CHROMIUM_ID}/options.html')
        state = driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'navigator.serviceWorker.ready.then((r) => done(r.active.state), (e) => done(String(e)));')
        assert state in ('activating', 'activated'), f"the extension's service worker: {state}"
        driver.get(page)
        driver.find_element(By.ID, 'file').click()
        yield
    finally:
        driver.quit()


class Marionette:
    def __init__(self, port):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=WAIT)
        self.id = 0
        self.read()  # the greeting

    def read(self):
        length = b''
        while not length.endswith(b':'):
            length += self.sock.recv(1)
        size = int(length[:-1])
        data = b''
        while len(data) < size:
            data += self.sock.recv(size - len(data))
        return json.loads(data)

    def call(self, name, params):
        self.id += 1
        body = json.dumps([0, self.id, name, params]).encode()
        self.sock.sendall(str(len(body)).encode() + b':' + body)
        answer = self.read()
        if answer[2]:
            raise RuntimeError(f'{name}: {answer[2]}')
        return answer[3]


def marionette_port(profile):
    """The port Firefox chose for Marionette (asked for port 0), once it listens there."""
    try:
        with open(os.path.join(profile, 'MarionetteActivePort')) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def run_firefox(home, page, downloads):
    profile = os.path.join(home, 'firefox-profile')
    os.makedirs(profile)
    manifest(os.path.join(home, '.mozilla', 'native-messaging-hosts', HOST_NAME + '.json'),
             {'allowed_extensions': [FIREFOX_ID]})
    # Port 0: Firefox takes a free port itself and writes it into the profile.
    prefs = {'marionette.port': 0, 'extensions.webextensions.uuids': json.dumps({FIREFOX_ID: FIREFOX_UUID}),
             'browser.download.dir': downloads, 'browser.download.folderList': 2,
             'browser.download.useDownloadDir': True, 'browser.download.always_ask_before_handling_new_types': False,
             'extensions.originControls.grantByDefault': True, 'browser.shell.checkDefaultBrowser': False,
             'datareporting.policy.dataSubmissionEnabled': False, 'app.update.enabled': False}
    with open(os.path.join(profile, 'user.js'), 'w') as f:
        for key, value in prefs.items():
            f.write(f'user_pref({json.dumps(key)}, {json.dumps(value)});\n')
    # System access lets Marionette open the extension's own page.
    browser = subprocess.Popen(['firefox-esr', '--headless', '--marionette', '--remote-allow-system-access',
                                '--profile', profile, '--no-remote'],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        client = Marionette(wait_for(lambda: marionette_port(profile), 'Marionette'))
        client.call('WebDriver:NewSession', {'capabilities': {'timeouts': {'script': WAIT * 1000}}})
        client.call('Addon:Install', {'path': os.path.join(BUILD, 'browser', 'firefox'), 'temporary': True})
        # The extension's listeners are in place once its background page has loaded, which its
        # own page can ask for (and wakes the page if needed).
        client.call('WebDriver:Navigate', {'url': f'moz-extension://{FIREFOX_UUID}/options.html'})
        state = client.call('WebDriver:ExecuteAsyncScript', {'args': [], 'script': (
            'const done = arguments[arguments.length - 1];'
            'browser.runtime.getBackgroundPage().then((w) => done(w.document.readyState), (e) => done(String(e)));')})
        assert state.get('value') == 'complete', f"the extension's background page: {state}"
        client.call('WebDriver:Navigate', {'url': page})
        element = client.call('WebDriver:FindElement', {'using': 'css selector', 'value': '#file'})
        client.call('WebDriver:ElementClick', {'id': element['value'][next(iter(element['value']))]
                                               if isinstance(element.get('value'), dict) else element['value']})
        yield
    finally:
        browser.terminate()
        browser.wait(30)


def main():
    program = {'chromium': '/usr/bin/chromium', 'firefox': shutil.which('firefox-esr')}[BROWSER]
    if not program or not os.path.exists(program):
        print(f'{BROWSER} is not installed')
        return 77
    if BROWSER == 'chromium':
        try:
            import selenium  # noqa: F401
        except ImportError:
            print('python3-selenium is not installed')
            return 77
    home = tempfile.mkdtemp(prefix='pelumbra-browser-')
    runtime = os.path.join(home, 'run')
    os.makedirs(runtime, mode=0o700)
    downloads = os.path.join(home, 'browser-downloads')
    os.makedirs(downloads)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, 'data'),
               XDG_CONFIG_HOME=os.path.join(home, 'config'), XDG_CACHE_HOME=os.path.join(home, 'cache'),
               XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM='offscreen', LANGUAGE='en',
               DBUS_SESSION_BUS_ADDRESS='unix:path=' + os.path.join(home, 'no-bus'))
    for proxy in ('http_proxy', 'https_proxy', 'HTTP_PROXY', 'HTTPS_PROXY', 'all_proxy', 'ALL_PROXY'):
        env.pop(proxy, None)
    os.environ.clear()
    os.environ.update(env)

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    page = f'http://127.0.0.1:{server.server_port}/'

    engine = subprocess.Popen([os.path.join(BIN, 'pelumbra')], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def listed():
            out = subprocess.run([os.path.join(BIN, 'pelumbra-cli'), '--list'], env=env,
                                 capture_output=True, text=True, timeout=WAIT).stdout
            return out
        wait_for(lambda: 'No transfers' in listed(), 'the application')
        runner = run_chromium if BROWSER == 'chromium' else run_firefox
        session = runner(home, page, downloads)
        next(session)
        wait_for(lambda: 'file.bin' in listed(), 'the transfer in the running engine')
        wait_for(lambda: any('range' in r for r in Site.requests if r['path'] == '/file.bin'), "Pelumbra's requests")
        ours = [r for r in Site.requests if r['path'] == '/file.bin' and 'range' in r]
        for request in ours:
            assert request.get('referer') == page, request
            assert COOKIE in request.get('cookie', ''), request
        # The browser's own download ends cut short, and the browser removes what it had begun.
        wait_for(lambda: Site.browser_downloads and len(Site.browser_endings) == Site.browser_downloads,
                 "the end of the browser's own download")
        assert set(Site.browser_endings) == {'cut'}, f'the browser downloaded the file itself: {Site.browser_endings}'
        try:
            wait_for(lambda: not os.listdir(downloads), 'an empty download folder')
        except AssertionError:
            raise AssertionError(f'the browser saved {os.listdir(downloads)}') from None
        next(session, None)
        print(f'{BROWSER}: requests from Pelumbra: {len(ours)}, each with referrer and cookie; the browser saved nothing')
        return 0
    finally:
        engine.terminate()
        engine.wait(30)
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
