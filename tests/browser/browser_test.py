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
FILE = b'P' * (3 << 20)
COOKIE = 'session=s3cr3t'
WAIT = 60


class Site(http.server.BaseHTTPRequestHandler):
    requests = []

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
        try:
            for i in range(0, len(body), step):
                self.wfile.write(body[i:i + step])
                time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            pass


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def wait_for(condition, what):
    deadline = time.time() + WAIT
    while time.time() < deadline:
        if condition():
            return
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
        driver.get(page)
        time.sleep(2)  # the extension's service worker starts with the browser
        driver.find_element(By.ID, 'file').click()
        yield
    finally:
        driver.quit()


class Marionette:
    def __init__(self, port):
        deadline = time.time() + WAIT
        while True:
            try:
                self.sock = socket.create_connection(('127.0.0.1', port))
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.3)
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


def run_firefox(home, page, downloads):
    profile = os.path.join(home, 'firefox-profile')
    os.makedirs(profile)
    port = free_port()
    manifest(os.path.join(home, '.mozilla', 'native-messaging-hosts', HOST_NAME + '.json'),
             {'allowed_extensions': [FIREFOX_ID]})
    prefs = {'marionette.port': port, 'browser.download.dir': downloads, 'browser.download.folderList': 2,
             'browser.download.useDownloadDir': True, 'browser.download.always_ask_before_handling_new_types': False,
             'extensions.originControls.grantByDefault': True, 'browser.shell.checkDefaultBrowser': False,
             'datareporting.policy.dataSubmissionEnabled': False, 'app.update.enabled': False}
    with open(os.path.join(profile, 'user.js'), 'w') as f:
        for key, value in prefs.items():
            f.write(f'user_pref({json.dumps(key)}, {json.dumps(value)});\n')
    browser = subprocess.Popen(['firefox-esr', '--headless', '--marionette', '--profile', profile, '--no-remote'],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        client = Marionette(port)
        client.call('WebDriver:NewSession', {'capabilities': {}})
        client.call('Addon:Install', {'path': os.path.join(BUILD, 'browser', 'firefox'), 'temporary': True})
        time.sleep(1)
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
        time.sleep(2)
        left = os.listdir(downloads)
        assert not left, f'the browser saved {left}'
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
