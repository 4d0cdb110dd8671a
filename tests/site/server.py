#!/usr/bin/env python3
"""The local test site for the Linux client's end-to-end tests and the demo.

Serves pages/ on two loopback ports: the site itself at http://127.0.0.1:SITE_PORT
(domain "127.0.0.1") and "elsewhere" at http://localhost:OTHER_PORT, a host outside
that domain. Every request, and every report a page sends to /report, goes to the log
as one JSON object per line, which the tests read.

Routes beyond the static files:
  /                 302 to /scenarios/<scenario>.html (the scenario given at start)
  /redirect?to=URL[&ms=N]
                    302 to URL (after N milliseconds)
  /signin           sets a persistent cookie, then 303 back to ?back=PATH
  /report           POST or GET: records the page's report
  /broken-download  an attachment whose connection ends before the promised length
  /once?page=NAME&to=URL
                    the first request for the address: scenarios/NAME.html; every later
                    one: 302 to URL (a page whose own address, loaded again, leads away)
  /slow             a page that takes 4 s to come, then reports "slow-loaded"
  /slow-download?name=NAME  a 100 MB attachment sent slowly, until the client goes
  /fixtures/NAME    a script from the page-script tests' fixtures
"""
import argparse
import json
import sys
import threading
import time
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, urlsplit

PAGES = Path(__file__).resolve().parent / "pages"
# The page-script tests' hostile fixtures, so the real client meets the same pages.
FIXTURES = Path(__file__).resolve().parent.parent / "js" / "fixtures"


class Log:
    def __init__(self, path):
        self._lock = threading.Lock()
        self._file = open(path, "a", encoding="utf-8") if path else sys.stdout

    def write(self, entry):
        entry["time"] = time.time()
        with self._lock:
            self._file.write(json.dumps(entry) + "\n")
            self._file.flush()


def make_handler(log, scenario, site):
    served_once = set()
    served_lock = threading.Lock()

    class Handler(SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=str(PAGES), **kwargs)

        def log_message(self, *args):
            pass

        def end_headers(self):
            # Tests must see every load reach the server.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def _record(self, kind, **extra):
            log.write({"kind": kind, "method": self.command, "site": site,
                       "host": self.headers.get("Host", ""), "path": self.path,
                       "cache": self.headers.get("Cache-Control", ""), **extra})

        def _redirect(self, status, location, cookie=None):
            self.send_response(status)
            self.send_header("Location", location)
            if cookie:
                self.send_header("Set-Cookie", cookie)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def _report(self, body):
            try:
                data = json.loads(body) if body else {}
            except ValueError:
                data = {"raw": body}
            self._record("report", report=data)
            self.send_response(204)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()

        def do_GET(self):
            url = urlsplit(self.path)
            query = parse_qs(url.query)
            if url.path == "/report":
                return self._report(query.get("data", [""])[0])
            self._record("request")
            if url.path == "/" and site == "site":
                return self._redirect(302, f"/scenarios/{scenario}.html")
            if url.path == "/redirect":
                time.sleep(int(query.get("ms", ["0"])[0]) / 1000)
                return self._redirect(302, query.get("to", ["/"])[0])
            if url.path == "/signin":
                back = query.get("back", ["/"])[0]
                return self._redirect(303, back, "member=ada; Max-Age=31536000; Path=/; SameSite=Lax")
            if url.path == "/once":
                with served_lock:
                    first = self.path not in served_once
                    served_once.add(self.path)
                if not first:
                    return self._redirect(302, query.get("to", ["/"])[0])
                self.path = f"/scenarios/{query.get('page', ['home'])[0]}.html"
            if url.path.startswith("/fixtures/"):
                fixture = FIXTURES / url.path[len("/fixtures/"):]
                if fixture.parent != FIXTURES or not fixture.is_file():
                    return self.send_error(404)
                body = fixture.read_bytes()
                self.send_response(200)
                self.send_header("Content-Type", "text/javascript")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return None
            if url.path == "/slow":
                time.sleep(4)
                body = b'<!doctype html><script src="/report.js"></script><script>report("slow-loaded")</script>'
                try:
                    self.send_response(200)
                    self.send_header("Content-Type", "text/html")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the client stopped the load, as it may
                return None
            if url.path == "/broken-download":
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Disposition", 'attachment; filename="broken.bin"')
                self.send_header("Content-Length", "1000000")
                self.end_headers()
                self.wfile.write(b"x" * 1000)
                self.wfile.flush()
                self.close_connection = True
                return None
            if url.path == "/slow-download":
                return self._slow_download(query.get("name", ["slow.bin"])[0])
            return super().do_GET()

        def _slow_download(self, name):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", f'attachment; filename="{name}"')
            self.send_header("Content-Length", str(100 * 1024 * 1024))
            self.end_headers()
            self.close_connection = True
            try:
                for _ in range(1600):
                    self.wfile.write(b"x" * 65536)
                    self.wfile.flush()
                    time.sleep(0.02)
            except OSError:
                log.write({"kind": "download-ended", "path": self.path})

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0") or 0)
            body = self.rfile.read(length).decode("utf-8", "replace")
            url = urlsplit(self.path)
            if url.path == "/report":
                return self._report(body)
            self._record("request", body=body)
            if url.path == "/signin":
                back = parse_qs(url.query).get("back", ["/"])[0]
                return self._redirect(303, back, "member=ada; Max-Age=31536000; Path=/; SameSite=Lax")
            self.send_error(405)

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=47251)
    parser.add_argument("--other-port", type=int, default=47252)
    parser.add_argument("--scenario", default="home")
    parser.add_argument("--log", default="")
    args = parser.parse_args()
    log = Log(args.log)
    servers = [ThreadingHTTPServer(("127.0.0.1", port), make_handler(log, args.scenario, site))
               for port, site in ((args.port, "site"), (args.other_port, "elsewhere"))]
    for server in servers:
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
    log.write({"kind": "ready"})
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
