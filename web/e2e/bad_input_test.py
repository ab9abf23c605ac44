#!/usr/bin/env python3
"""The page when the browser or the network lets it down: each case must end on a clear message
(or the named fallback), never a blank page.

Usage: web/e2e/bad_input_test.py [--site DIR]
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Browser, Server  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))

# Storage refused, as a private window or a blocked site does: opening the database throws.
REFUSE_STORAGE = '''
IDBFactory.prototype.open = function () {
  throw new DOMException('The user denied permission to access the database.', 'SecurityError');
};'''

# Storage full: every write to the database fails as a full quota does.
FULL_STORAGE = '''
IDBObjectStore.prototype.put = function () {
  throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
};'''

# name, browser flags, files the server refuses, script run before the page, what must show
CASES = [
    ('no WebGL', ['--disable-webgl', '--disable-3d-apis'], [], None,
     ('fatal', 'WebGL')),
    ('the data package fails to download', [], ['atelier.data'], None,
     ('fatal', 'could not be downloaded')),
    ('the game itself fails to download', [], ['atelier.wasm'], None,
     ('fatal', 'could not be downloaded')),
    ('storage refused', [], [], REFUSE_STORAGE,
     ('notice', 'progress will not be kept')),
    ('storage full', [], [], FULL_STORAGE,
     ('notice', 'not saved yet')),
]


def visible_text(b, which):
    return b.js('''
        var el = document.getElementById(arguments[0] === 'fatal' ? 'fatal' : 'notice');
        return el && getComputedStyle(el).display !== 'none' ? el.textContent : '';''', which)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--site', default=os.path.join(ROOT, 'build', 'web', 'game', 'site'))
    a = ap.parse_args()
    failed = 0
    for name, flags, refused, script, (where, words) in CASES:
        server = Server(a.site, fail=refused)
        b = Browser(540, 960, extra_args=flags)
        try:
            if script:
                b.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': script})
            b.go(server.url)
            text, end = '', time.time() + 60
            while time.time() < end and words not in text:
                time.sleep(0.5)
                text = visible_text(b, where)
            ok = words in text
            if ok and where == 'notice':
                # The fallback still plays: the game reaches its home screen from memory.
                end = time.time() + 90
                while time.time() < end and not any('OnSwitchRoleEdit' in l for l in b.js('return window.atelierLog || []')):
                    time.sleep(0.5)
                ok = any('OnSwitchRoleEdit' in l for l in b.js('return window.atelierLog || []'))
                text += ' (and the game runs)' if ok else ' (but the game did not start)'
            print(('ok   ' if ok else 'FAIL ') + f'{name}: {text.strip() or "nothing on the page"}', flush=True)
            failed += not ok
        finally:
            b.close()
            server.close()
    print('bad-input cases passed' if not failed else f'{failed} bad-input case(s) failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
