#!/usr/bin/env python3
"""Serves the browser build's page: the files of one folder (build/web/site,
which the build fills with the page's own files and nothing else), each
compressed as the browser takes it (the .br or .gz copy made at build time),
with cache headers: a file asked for by its build's stamp (?v=...) may be kept
for good, the page itself is asked again each time (a 304 when unchanged).

    web/serve.py [--dir DIR] [--host HOST] [--port PORT]
    web/serve.py --check-port [--host HOST] [--port PORT]

--check-port only says whether the port can be had (exit 1 if not), so a
caller can find out before it builds.
"""
import argparse
import email.utils
import http.server
import os
import socket
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".json": "application/json",
}
# What a browser takes, in the order we prefer it, and the copy that holds it.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def page_files(root):
    """The names the page may ask for: the folder's own files, not the copies."""
    names = set()
    for name in os.listdir(root):
        if name.endswith((".br", ".gz")) or name.startswith("."):
            continue
        if os.path.isfile(os.path.join(root, name)):
            names.add(name)
    return names


def accepted(header, coding):
    """Whether an Accept-Encoding header takes this coding (and not at q=0)."""
    for part in header.split(","):
        bits = [b.strip() for b in part.split(";")]
        if bits[0].lower() != coding:
            continue
        for b in bits[1:]:
            if b.replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                return False
        return True
    return False


class PageHandler(http.server.BaseHTTPRequestHandler):
    server_version = "zibbly-page"
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        # One level, by name, among the page's own files: nothing else exists here.
        if "/" in name or "\\" in name or name not in page_files(self.root):
            self.send_error(404, "Not found")
            return
        path = os.path.join(self.root, name)
        coding = None
        ext = os.path.splitext(name)[1]
        if ext != ".png":
            take = self.headers.get("Accept-Encoding", "")
            for c, suffix in ENCODINGS:
                if accepted(take, c) and os.path.isfile(path + suffix):
                    coding, path = c, path + suffix
                    break
        st = os.stat(path)
        tag = '"%x-%x%s"' % (int(st.st_mtime_ns), st.st_size, "-" + coding if coding else "")
        versioned = urllib.parse.parse_qs(url.query).get("v")
        self.send_response(304 if self.headers.get("If-None-Match") == tag else 200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        # A stamped name never changes what it holds; everything else is
        # checked each time (the page, the service worker, the manifest).
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if versioned else "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.headers.get("If-None-Match") == tag:
            self.end_headers()
            return
        self.send_header("Content-Length", str(st.st_size))
        self.end_headers()
        if send_body:
            with open(path, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)


class Server(http.server.ThreadingHTTPServer):
    allow_reuse_address = True  # a port left in TIME_WAIT is taken again; one that is listened on is not
    daemon_threads = True
    verbose = False


def port_free(host, port):
    with socket.socket(socket.AF_INET6 if ":" in host else socket.AF_INET, socket.SOCK_STREAM) as s:
        try:
            s.bind((host, port))
            return True
        except OSError:
            return False


def main():
    ap = argparse.ArgumentParser(description="Serves the browser build's page.")
    ap.add_argument("--dir", default="build/web/site")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--check-port", action="store_true")
    ap.add_argument("--verbose", action="store_true", help="log every request")
    a = ap.parse_args()
    taken = (
        "web/serve.py: port %d on %s is taken (another server, or an earlier ./web.sh?): "
        "stop it, or choose another with PORT=%d ./web.sh" % (a.port, a.host, a.port + 1)
    )
    if a.check_port:
        if not port_free(a.host, a.port):
            print(taken, file=sys.stderr)
            return 1
        return 0
    if not os.path.isfile(os.path.join(a.dir, "index.html")):
        print("web/serve.py: no page in %s (./web.sh --build makes it)" % a.dir, file=sys.stderr)
        return 1
    PageHandler.root = os.path.abspath(a.dir)
    try:
        server = Server((a.host, a.port), PageHandler)
    except OSError:
        print(taken, file=sys.stderr)
        return 1
    server.verbose = a.verbose
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
