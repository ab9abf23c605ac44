#!/usr/bin/env python3
"""The browser version end to end, in headless Chromium: the page loads, the loading screen ends on
the home screen, a finger opens the studio, a top is put on, the make-up close-up opens and closes
with the back key, a photo is taken and saved to the phone (a download), the studio's back button
stores the card; the page is reloaded and the card still wears the top and the gallery holds the
photo; then the tab is killed mid-session and the store still opens whole.

Screenshots go to build/web/captures/ (web_*.png), beside the desktop's own captures of the same
steps at the same window size (native_*.png, from the headless door) and a side-by-side sheet; the
two must show the same layout.

Usage: web/e2e/browser_test.py [--site DIR] [--native BINARY] [--out DIR]
"""
import argparse
import base64
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngdiff  # noqa: E402
from webdriver import Browser, Server  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
W, H = 540, 960  # the page's size: the desktop's 1080x1920 at half scale
SCALE = W / 1080
SAVE_DIR = '/libsdl/Atelier/Atelier'
TOP = 10400011  # the first top of the studio's list
TOP_SLOT = 3  # tops are the fourth of the card's worn parts

# Taps in the 1080x1920 layout (the headless door's input files use the same ones).
START = (540, 1360)
TOPS = (992, 768)
FIRST_ITEM = (784, 340)
MAKE_UP = (992, 1671)
PHOTO = (95, 1013)
FIRST_STICKER = (120, 1795)
CAMERA = (540, 1535)
SAVE_PHOTO = (120, 1635)
STUDIO_BACK = (108, 92)
PROMPT_SAVE = (739, 1117)

failures = []
figures = []


def sizes(site):
    """The page's downloads, as they are and gzipped (what the server sends)."""
    import gzip
    out = []
    for name in ('atelier.wasm', 'atelier.js', 'atelier.data', 'atelier.data.js'):
        path = os.path.join(site, name)
        if os.path.exists(path):
            with open(path, 'rb') as f:
                data = f.read()
            out.append(f'{name} {len(data) / 1e6:.2f} MB ({len(gzip.compress(data, 6)) / 1e6:.2f} MB gzipped)')
    return out


def check(ok, what):
    print(('ok   ' if ok else 'FAIL ') + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class Page:
    def __init__(self, browser):
        self.b = browser
        self.seen = 0

    def log(self):
        return self.b.js('return window.atelierLog || []')

    def wait_log(self, text, timeout=60, since=None):
        """Waits for a log line containing `text` written after line `since` (default: the last wait)."""
        start = self.seen if since is None else since
        end = time.time() + timeout
        while time.time() < end:
            lines = self.log()
            for i in range(start, len(lines)):
                if text in lines[i]:
                    self.seen = i + 1
                    return True
            failure = self.b.js('return window.atelierFailure || ""')
            if failure:
                print('page failure: ' + failure)
                return False
            time.sleep(0.25)
        return False

    def wait_js(self, expr, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            if self.b.js('return !!(' + expr + ')'):
                return True
            time.sleep(0.2)
        return False

    def tap(self, xy, pointer='mouse', settle=0.8):
        self.b.tap(xy[0] * SCALE, xy[1] * SCALE, pointer)
        time.sleep(settle)

    def saved(self, timeout=20):
        """True once every change the game made is in IndexedDB."""
        self.b.js('if (Module.atelierFlush) Module.atelierFlush()')
        return self.wait_js('Module.atelierStorage === "persistent" && !Module.atelierPendingWrites()', timeout)

    def file(self, path):
        data = self.b.js('''
            try { var d = Module.FS.readFile(arguments[0]); } catch (e) { return null; }
            var s = ''; for (var i = 0; i < d.length; i += 32768)
              s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
            return btoa(s);''', path)
        return base64.b64decode(data) if data is not None else None

    def listing(self, path):
        return self.b.js('try { return Module.FS.readdir(arguments[0]); } catch (e) { return []; }', path)


def read_store(page):
    """The prefs store's files as the page has them (the database and its write-ahead log), or None."""
    db = page.file(SAVE_DIR + "/prefs.db")
    if db is None:
        return None
    return {'prefs.db': db, 'prefs.db-wal': page.file(SAVE_DIR + '/prefs.db-wal')}


def store_values(files):
    """(integrity, rows) of the page's store, read by SQLite itself from a copy of its files."""
    folder = tempfile.mkdtemp(prefix='atelier-store-')
    try:
        for name, data in files.items():
            if data is not None:
                with open(os.path.join(folder, name), 'wb') as f:
                    f.write(data)
        con = sqlite3.connect(os.path.join(folder, 'prefs.db'))
        integrity = con.execute('PRAGMA integrity_check').fetchone()[0]
        try:
            rows = {k: v for k, v in con.execute('SELECT key, value FROM prefs')}
        except sqlite3.Error as e:
            integrity, rows = f'{integrity}, but {e}', {}
        con.close()
        return integrity, rows
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def worn_top(rows):
    card = str(rows.get('Atelierrole_edit_data1', ''))
    # "1^Model1^{"keys":[...],"values":[...]}^..."
    try:
        values = card.split('"values":[', 1)[1].split(']', 1)[0].split(',')
        return int(values[TOP_SLOT])
    except (IndexError, ValueError):
        return None


def native_captures(binary, out):
    """The same steps through the desktop's headless door, at the same window size."""
    if not binary or not os.path.exists(binary):
        print(f'no desktop binary at {binary}: the native captures are not made')
        return {}
    data = tempfile.mkdtemp(prefix='atelier-native-')
    f = lambda xy: f'{int(xy[0] * SCALE)} {int(xy[1] * SCALE)}'
    script = '\n'.join([
        'at 300 shot native_home.png', f'at 300 tap {f(START)}', 'at 360 shot native_studio.png',
        f'at 380 tap {f(TOPS)}', f'at 440 tap {f(FIRST_ITEM)}', f'at 500 tap {f(MAKE_UP)}',
        'at 700 shot native_makeup.png', 'at 720 key Escape', f'at 900 tap {f(PHOTO)}',
        f'at 960 tap {f(FIRST_STICKER)}', f'at 1020 tap {f(CAMERA)}', 'at 1500 shot native_photo.png', ''])
    path = os.path.join(data, 'steps.input')
    with open(path, 'w') as fh:
        fh.write(script)
    env = dict(os.environ, SDL_VIDEODRIVER='offscreen', SDL_AUDIODRIVER='dummy', ASAN_OPTIONS='detect_leaks=0')
    subprocess.run([binary, '--headless', '--frames', '1501', '--screenshot', os.path.join(data, 'last.png'),
                    '--size', f'{W}x{H}', '--data', data, '--input', path], cwd=out, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    shutil.rmtree(data, ignore_errors=True)
    return {n: os.path.join(out, f'native_{n}.png') for n in ('home', 'studio', 'makeup', 'photo')
            if os.path.exists(os.path.join(out, f'native_{n}.png'))}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--site', default=os.path.join(ROOT, 'build', 'web', 'game', 'site'))
    ap.add_argument('--native', default=None)
    ap.add_argument('--out', default=os.path.join(ROOT, 'build', 'web', 'captures'))
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    native = a.native
    if native is None:
        for d in ('release', 'asan'):
            p = os.path.join(ROOT, 'build', d, 'app', 'atelier')
            if os.path.exists(p):
                native = p
                break

    server = Server(a.site, log_path=os.path.join(a.out, 'server.log'))
    profile = tempfile.mkdtemp(prefix='atelier-chromium-')
    downloads = os.path.join(profile, 'Downloads')
    os.makedirs(downloads)
    browser = Browser(W, H, profile=profile, log_path=os.path.join(a.out, 'chromedriver.log'))
    browser.cdp('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
    page = Page(browser)
    shots = {}
    try:
        t0 = time.time()
        browser.go(server.url)
        check(page.wait_log('first frame drawn', 120), 'the page loads and the game draws its first frame')
        first = next((l for l in page.log() if 'first frame drawn' in l), '')
        print(f'     {first.strip()} (page opened {time.time() - t0:.1f} s ago)')
        check(page.wait_log('OnSwitchRoleEdit', 60), 'the loading screen ends on the home screen')
        times = dict(zip(page.log(), browser.js('return window.atelierLogTimes || []')))
        home_ms = next((t for l, t in times.items() if 'OnSwitchRoleEdit' in l), None)
        first_ms = next((t for l, t in times.items() if 'first frame drawn' in l), None)
        figures.append(f'first frame {first_ms:.0f} ms, home screen {home_ms:.0f} ms after the page began '
                       f'loading (localhost, empty cache)' if home_ms and first_ms else 'no load timings')
        time.sleep(3)
        shots['home'] = os.path.join(a.out, 'web_home.png')
        browser.screenshot(shots['home'])

        page.tap(START, 'touch', settle=2.0)
        shots['studio'] = os.path.join(a.out, 'web_studio.png')
        browser.screenshot(shots['studio'])
        page.tap(TOPS)
        page.tap(FIRST_ITEM, settle=0.2)
        check(page.wait_log(f'选中 4 {TOP}', 15), 'a finger opened the studio and a tap put the top on')

        page.tap(MAKE_UP, settle=3.0)
        shots['makeup'] = os.path.join(a.out, 'web_makeup.png')
        browser.screenshot(shots['makeup'])
        # The browser's back button is the phone's back key: the close-up closes, the page stays.
        before = browser.js('return location.href')
        browser.back()
        time.sleep(2.5)
        check(browser.js('return location.href') == before and not browser.js('return window.atelierFailure || ""'),
              'the browser\'s back button goes back in the game without leaving the page')

        page.tap(PHOTO, settle=1.0)
        page.tap(FIRST_STICKER, settle=1.0)
        page.tap(CAMERA, settle=0.2)
        check(page.wait_log('takePhoto', 15), 'a photo is taken')
        time.sleep(6)
        shots['photo'] = os.path.join(a.out, 'web_photo.png')
        browser.screenshot(shots['photo'])
        page.tap(SAVE_PHOTO, settle=2.0)
        got = [f for f in os.listdir(downloads) if not f.endswith('.crdownload')]
        check(bool(browser.js('return (window.atelierDownloads || []).length')) and bool(got),
              f'"save to the phone" downloads the photo ({", ".join(got) or "nothing"})')
        # Home from the developed photo stores the card.
        page.tap((960, 1635), settle=2.5)
        check(page.saved(), 'every change is written to IndexedDB')

        photos_before = [n for n in page.listing(SAVE_DIR) if n.startswith('gm')]
        browser.reload()
        page.seen = 0
        check(page.wait_log('OnSwitchRoleEdit', 120), 'the reloaded page ends on the home screen')
        times = dict(zip(page.log(), browser.js('return window.atelierLogTimes || []')))
        home_ms = next((t for l, t in times.items() if 'OnSwitchRoleEdit' in l), None)
        first_ms = next((t for l, t in times.items() if 'first frame drawn' in l), None)
        if home_ms and first_ms:
            figures.append(f'reloaded: first frame {first_ms:.0f} ms, home screen {home_ms:.0f} ms after the page '
                           f'began loading (the server\'s compressed copies warm, no browser cache)')
        time.sleep(2)
        browser.screenshot(os.path.join(a.out, 'web_home_reloaded.png'))
        db = read_store(page)
        check(db is not None, 'the store is there after the reload')
        if db:
            integrity, rows = store_values(db)
            check(integrity == 'ok', f'the store is whole after the reload ({integrity})')
            check(worn_top(rows) == TOP, f'the card still wears the top after the reload ({worn_top(rows)})')
            gallery = str(rows.get('Ateliergame_gallerydata', ''))
            photos = [n for n in page.listing(SAVE_DIR) if n.startswith('gm')]
            check(bool(photos) and photos == photos_before and all(n in gallery for n in photos),
                  f'the gallery holds the photo after the reload ({", ".join(photos) or "no photo"})')

        # Killed mid-session: a change in flight, then the browser is gone without a word.
        page.tap(START, settle=2.0)
        page.tap(TOPS)
        page.tap(FIRST_ITEM, settle=0.05)
        browser.kill_browser()
        browser = Browser(W, H, profile=profile, log_path=os.path.join(a.out, 'chromedriver.log'))
        page = Page(browser)
        browser.go(server.url)
        check(page.wait_log('OnSwitchRoleEdit', 120), 'after the tab was killed the game starts again')
        db = read_store(page)
        if check(db is not None, 'the store is there after the kill'):
            integrity, rows = store_values(db)
            check(integrity == 'ok', f'the store is whole after the kill ({integrity})')
            check(worn_top(rows) == TOP, 'the saved card is intact after the kill')
        browser.close()

        # The browser's language picks the game's, and a landscape window keeps the portrait
        # layout in the middle with the room continuing into the sides.
        browser = Browser(1280, 720, languages='de-DE,de', log_path=os.path.join(a.out, 'chromedriver.log'))
        page = Page(browser)
        browser.go(server.url)
        check(page.wait_log('OnSwitchRoleEdit', 120), 'a wide German browser window ends on the home screen')
        check(any('当前语言：de' in l for l in page.log()), 'the game speaks the browser\'s language (German)')
        time.sleep(3)
        browser.screenshot(os.path.join(a.out, 'web_home_wide_de.png'))
    finally:
        try:
            browser.close()
        except Exception:
            pass
        server.close()
        shutil.rmtree(profile, ignore_errors=True)

    natives = native_captures(native, a.out)
    pairs = [(shots[n], natives[n]) for n in ('home', 'studio', 'makeup', 'photo') if n in shots and n in natives]
    if pairs:
        pngdiff.sheet(pairs, os.path.join(a.out, 'web_vs_native.png'))
        for web, nat in pairs:
            d = pngdiff.layout_difference(web, nat)
            check(d < 0.12, f'{os.path.basename(web)} has the layout of {os.path.basename(nat)} (difference {d:.3f})')
    figures[:0] = sizes(a.site)
    with open(os.path.join(a.out, 'figures.txt'), 'w') as f:
        f.write('\n'.join(figures) + '\n')
    for line in figures:
        print('     ' + line)
    print(f'captures in {a.out}')
    if failures:
        print(f'{len(failures)} check(s) failed')
        return 1
    print('browser end-to-end test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
