#!/usr/bin/env python3
"""Serves the page (build/web/game/site) on http://127.0.0.1:8080 with the headers it needs.

Cross-origin isolation (COOP/COEP) lets the page use shared memory where a build wants threads;
every file is sent uncached, so a rebuilt page is what a reload shows; .wasm goes out with its
own type, which browsers need to compile it while it downloads; files are gzipped when the
browser takes it, as a web server would send them.
Usage: web/serve.py [SITE_DIR] [--port N] [--host H]
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import sys

COMPRESSIBLE = ('.wasm', '.js', '.html', '.data')


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream'})
    _gz_cache = {}

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cross-Origin-Resource-Policy', 'same-origin')
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    fail = ()

    def send_head(self):
        if self.path.split('?')[0].lstrip('/') in self.fail:
            self.send_error(503, 'refused for a test')
            return None
        path = self.translate_path(self.path)
        accepts = 'gzip' in (self.headers.get('Accept-Encoding') or '')
        if not (accepts and os.path.isfile(path) and path.endswith(COMPRESSIBLE)):
            return super().send_head()
        stat = os.stat(path)
        version = (stat.st_mtime_ns, stat.st_size)
        cached = self._gz_cache.get(path)
        if cached and cached[0] == version:
            body = cached[1]
        else:
            with open(path, 'rb') as f:
                body = gzip.compress(f.read(), compresslevel=6)
            self._gz_cache[path] = (version, body)  # the latest version of each file
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, fmt, *args):
        if os.environ.get('ATELIER_SERVE_QUIET') != '1':
            super().log_message(fmt, *args)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_site = os.path.join(here, '..', 'build', 'web', 'game', 'site')
    ap = argparse.ArgumentParser()
    ap.add_argument('site', nargs='?', default=default_site)
    ap.add_argument('--port', type=int, default=8080)
    ap.add_argument('--host', default='127.0.0.1')
    ap.add_argument('--fail', action='append', default=[], help='answer this file with an error (tests)')
    a = ap.parse_args()
    Handler.fail = tuple(a.fail)
    if not os.path.isfile(os.path.join(a.site, 'index.html')):
        sys.exit(f'serve: no page in {a.site} (build it with ./run --web)')
    handler = functools.partial(Handler, directory=a.site)
    httpd = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    print(f'Serving {os.path.abspath(a.site)} on http://{a.host}:{a.port}/', flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
