#!/usr/bin/env python3
"""The dress-up frame of the desktop's changing-frame benchmark drawn by our browser build (its GPU
path: WebGL, through SwiftShader under --disable-gpu; and its CPU compositor), against the same
frame drawn by a plain canvas-2D page (web/bench/bench_canvas.html: drawImage of the same PNGs at
the same places and sizes, masks through an offscreen canvas and 'destination-in').

Both pages swap one garment every frame and end every frame with a read of one pixel, so a frame's
time is until its pixels are done; both draw the same number of frames after the same warm-up.
Each page is loaded afresh `--rounds` times, in turn, in one headless Chromium with --disable-gpu;
each load times `--runs` runs of `--frames` frames; the figure is the median of the runs' means.
The whole is done on all cores and again with Chromium under `taskset -c 0,1`.

Usage: web/bench/frame_vs_canvas.py [--site build/web/game/site] [--frames 30] [--runs 5] [--rounds 2]
Build first: scripts/web-build.sh (it builds the benchmark's page beside the game's).
"""
import argparse
import base64
import json
import os
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', 'e2e'))
import pngdiff  # noqa: E402
from webdriver import Browser, Server  # noqa: E402

root = os.path.abspath(os.path.join(here, '..', '..'))

# The pictures the game's page drew, read back from its memory file system.
PULL_PICTURES = '''
const dir = '/tmp/atelier-frame-bench';
const out = {};
for (const name of Module.FS.readdir(dir)) {
  if (name === '.' || name === '..') continue;
  const bytes = Module.FS.readFile(dir + '/' + name);
  let s = '';
  for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
  out[name] = btoa(s);
}
return out;
'''

PULL_FRAME = '''
const bytes = Module.FS.readFile('/tmp/frame.png');
let s = '';
for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
return btoa(s);
'''


def wait_result(browser, timeout):
    end = time.time() + timeout
    while time.time() < end:
        r = browser.js('return window.benchResult || null;')
        if r:
            return r
        time.sleep(0.5)
    log = browser.js('return (window.benchLog || []).slice(-20);')
    raise RuntimeError(f'no result within {timeout} s; the page said: {log}')


def pinned_chromium(cpus):
    """A Chromium that runs, with every process it starts, on the given cores only."""
    path = os.path.join(tempfile.mkdtemp(prefix='atelier-bench-'), 'chromium')
    with open(path, 'w') as f:
        f.write(f'#!/bin/sh\nexec taskset -c {cpus} /usr/bin/chromium "$@"\n')
    os.chmod(path, 0o755)
    return path


def measure(server, site, args, cpus):
    chromium = pinned_chromium(cpus) if cpus else '/usr/bin/chromium'
    browser = Browser(1080, 1920, chromium=chromium, extra_args=['--disable-gpu'])
    pages = {
        'ours-gpu': f'bench_frame.html?renderer=gpu&frames={args.frames}&runs={args.runs}',
        'ours-cpu': f'bench_frame.html?renderer=cpu&frames={args.frames}&runs={args.runs}',
        'canvas': f'bench_canvas.html?frames={args.frames}&runs={args.runs}',
    }
    runs = {k: [] for k in pages}
    pixels = {}
    try:
        for rnd in range(args.rounds):
            for name, page in pages.items():
                browser.go(server.url + page)
                r = wait_result(browser, args.timeout)
                if 'error' in r:
                    raise RuntimeError(f'{name}: {r["error"]}')
                if name.startswith('ours'):
                    if r['renderer'] != name[5:]:
                        raise RuntimeError(f'{name} drew with {r["renderer"]}')
                    pics = os.path.join(site, 'bench-pics')
                    if rnd == 0 and name == 'ours-gpu':
                        os.makedirs(pics, exist_ok=True)
                        for fname, data in browser.js(PULL_PICTURES).items():
                            with open(os.path.join(pics, fname), 'wb') as f:
                                f.write(base64.b64decode(data))
                if rnd == 0 and not cpus:
                    os.makedirs(args.captures, exist_ok=True)
                    shot = os.path.join(args.captures, f'bench_{name}.png')
                    if name == 'canvas':
                        browser.screenshot(shot)
                    else:
                        with open(shot, 'wb') as f:
                            f.write(base64.b64decode(browser.js(PULL_FRAME)))
                runs[name] += r['msPerFrame']
                pixels[name] = r['pixel']
                print(f'  [{cpus or "all"}] round {rnd + 1} {name}: ' +
                      ' '.join(f'{v:.1f}' for v in r['msPerFrame']) + ' ms/frame', flush=True)
    finally:
        browser.close()
    return {k: statistics.median(v) for k, v in runs.items()}, pixels


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--site', default=os.path.join(root, 'build', 'web', 'game', 'site'))
    ap.add_argument('--frames', type=int, default=30)
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--rounds', type=int, default=2)
    ap.add_argument('--timeout', type=float, default=600)
    ap.add_argument('--captures', default=os.path.join(root, 'build', 'web', 'captures'),
                    help='where the first frame of each page is kept, to see they draw the same')
    ap.add_argument('--out', default=os.path.join(root, 'build', 'web', 'captures', 'frame_vs_canvas.txt'))
    args = ap.parse_args()
    if not os.path.exists(os.path.join(args.site, 'frame_bench.wasm')):
        sys.exit(f'no benchmark page in {args.site}: run scripts/web-build.sh first')
    server = Server(args.site)
    lines = [f'{args.frames} frames x {args.runs} runs x {args.rounds} page loads each; '
             'one garment swapped per frame; each frame ends with a one-pixel read; medians of run means',
             f'{"cores":<6} {"ours gpu":>10} {"ours cpu":>10} {"canvas":>10} {"gpu/canvas":>11} {"cpu/canvas":>11}']
    try:
        for cpus in (None, '0,1'):
            med, pixels = measure(server, args.site, args, cpus)
            lines.append(f'{cpus or "all":<6} {med["ours-gpu"]:>8.1f}ms {med["ours-cpu"]:>8.1f}ms {med["canvas"]:>8.1f}ms '
                         f'{med["ours-gpu"] / med["canvas"]:>11.2f} {med["ours-cpu"] / med["canvas"]:>11.2f}')
            lines.append(f'       centre pixel: ' + ', '.join(f'{k} {v}' for k, v in pixels.items()))
    finally:
        server.close()
    # A time is only worth comparing when the pages drew the same frame: the same things in the
    # same places (the sparkles move and are left to the coarse grid).
    shots = {n: os.path.join(args.captures, f'bench_{n}.png') for n in ('ours-gpu', 'ours-cpu', 'canvas')}
    pngdiff.sheet([(shots['ours-cpu'], shots['canvas']), (shots['ours-gpu'], shots['canvas'])],
                  os.path.join(args.captures, 'bench_ours_vs_canvas.png'))
    worst = 0
    for n in ('ours-gpu', 'ours-cpu'):
        d = pngdiff.layout_difference(shots[n], shots['canvas'])
        worst = max(worst, d)
        lines.append(f'layout difference {n} vs canvas: {d:.3f}')
    text = '\n'.join(lines)
    print(text)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, 'w') as f:
        f.write(text + '\n')
    if worst > 0.05:
        sys.exit('the pages did not draw the same frame: see ' + os.path.join(args.captures, 'bench_ours_vs_canvas.png'))


if __name__ == '__main__':
    main()
