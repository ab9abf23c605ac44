"""A small WebDriver client (Python's standard library only) for Debian's chromedriver, and the
page's server, for the browser tests."""
import base64
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def wait_for_port(port, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        try:
            with socket.create_connection(('127.0.0.1', port), timeout=0.5):
                return True
        except OSError:
            time.sleep(0.1)
    return False


class WebDriverError(RuntimeError):
    pass


class Browser:
    """One headless Chromium through chromedriver; `profile` keeps its storage between sessions."""

    def __init__(self, width, height, profile=None, extra_args=(), chromium='/usr/bin/chromium',
                 chromedriver='/usr/bin/chromedriver', log_path=None, languages='en-US,en'):
        self.port = free_port()
        self._log = open(log_path, 'ab') if log_path else subprocess.DEVNULL
        self.driver = subprocess.Popen([chromedriver, f'--port={self.port}'], stdout=self._log, stderr=self._log)
        if not wait_for_port(self.port):
            self.driver.kill()
            raise WebDriverError('chromedriver did not start')
        self.profile = profile or tempfile.mkdtemp(prefix='atelier-chromium-')
        args = ['--headless=new', '--no-sandbox', '--disable-dev-shm-usage', f'--window-size={width},{height}',
                f'--user-data-dir={self.profile}', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                f'--lang={languages.split(",")[0]}', '--autoplay-policy=user-gesture-required', '--no-first-run',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding'] + list(extra_args)
        caps = {'capabilities': {'alwaysMatch': {
            'browserName': 'chrome',
            'goog:chromeOptions': {'binary': chromium, 'args': args, 'prefs': {'intl.accept_languages': languages}},
            'goog:loggingPrefs': {'browser': 'ALL'},
        }}}
        reply = self._call('POST', '/session', caps)
        self.session = reply['sessionId']
        # The page's own size exactly, whatever the window around it takes.
        self.cdp('Emulation.setDeviceMetricsOverride',
                 {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})

    def cdp(self, cmd, params=None):
        return self._s('POST', '/goog/cdp/execute', {'cmd': cmd, 'params': params or {}})

    def _call(self, method, path, body=None, timeout=120):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(f'http://127.0.0.1:{self.port}{path}', data=data, method=method,
                                     headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                reply = json.loads(r.read() or b'{}')
        except urllib.error.HTTPError as e:
            detail = e.read().decode(errors='replace')[:2000]
            raise WebDriverError(f'{method} {path}: HTTP {e.code}: {detail}') from None
        value = reply.get('value', reply)
        if path == '/session' and isinstance(value, dict) and 'sessionId' in value:
            return value
        return value

    def _s(self, method, path, body=None, timeout=120):
        return self._call(method, f'/session/{self.session}{path}', body, timeout)

    def go(self, url):
        self._s('POST', '/url', {'url': url})

    def reload(self):
        self._s('POST', '/refresh', {})

    def js(self, script, *args):
        return self._s('POST', '/execute/sync', {'script': script, 'args': list(args)})

    def screenshot(self, path):
        png = base64.b64decode(self._s('GET', '/screenshot'))
        with open(path, 'wb') as f:
            f.write(png)
        return png

    def tap(self, x, y, pointer='mouse'):
        """A tap at page pixels (x, y): a mouse click, or a finger on a touch screen."""
        actions = {'actions': [{
            'type': 'pointer', 'id': 'finger' if pointer == 'touch' else 'mouse',
            'parameters': {'pointerType': pointer},
            'actions': [
                {'type': 'pointerMove', 'duration': 0, 'x': int(round(x)), 'y': int(round(y)), 'origin': 'viewport'},
                {'type': 'pointerDown', 'button': 0},
                {'type': 'pause', 'duration': 60},
                {'type': 'pointerUp', 'button': 0},
            ]}]}
        self._s('POST', '/actions', actions)
        self._s('DELETE', '/actions')

    def key(self, key):
        self._s('POST', '/actions', {'actions': [{'type': 'key', 'id': 'keyboard', 'actions': [
            {'type': 'keyDown', 'value': key}, {'type': 'keyUp', 'value': key}]}]})

    def back(self):
        self._s('POST', '/back', {})

    def console(self):
        try:
            return self._s('POST', '/se/log', {'type': 'browser'})
        except WebDriverError:
            return []

    def close(self):
        try:
            self._call('DELETE', f'/session/{self.session}', timeout=20)
        except Exception:
            pass
        self.driver.terminate()
        try:
            self.driver.wait(10)
        except subprocess.TimeoutExpired:
            self.driver.kill()

    def kill_browser(self):
        """Ends the browser as a crash or a killed tab would: no unload, no last write."""
        for pid in _children(self.driver.pid):
            try:
                os.kill(pid, 9)
            except OSError:
                pass
        self.driver.kill()
        self.driver.wait()


def _children(pid):
    out = []
    try:
        listing = subprocess.run(['ps', '-e', '-o', 'pid=,ppid='], capture_output=True, text=True).stdout
    except OSError:
        return out
    parents = {}
    for line in listing.split('\n'):
        parts = line.split()
        if len(parts) == 2:
            parents.setdefault(int(parts[1]), []).append(int(parts[0]))
    todo = [pid]
    while todo:
        p = todo.pop()
        for c in parents.get(p, []):
            out.append(c)
            todo.append(c)
    return out


class Server:
    """web/serve.py on a free port of its own (another engineer's page may hold 8080)."""

    def __init__(self, site, log_path=None, fail=()):
        self.port = free_port()
        here = os.path.dirname(os.path.abspath(__file__))
        env = dict(os.environ, ATELIER_SERVE_QUIET='1')
        self._log = open(log_path, 'ab') if log_path else subprocess.DEVNULL
        fails = [arg for f in fail for arg in ('--fail', f)]
        self.proc = subprocess.Popen([sys.executable, os.path.join(here, '..', 'serve.py'), site, '--port', str(self.port)] + fails,
                                     stdout=self._log, stderr=self._log, env=env)
        if not wait_for_port(self.port):
            self.proc.kill()
            raise RuntimeError('the page server did not start')
        self.url = f'http://127.0.0.1:{self.port}/'

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
