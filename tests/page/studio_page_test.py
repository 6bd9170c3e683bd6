#!/usr/bin/env python3
"""The workbench page in headless Chromium: after one slider move the picture the page shows
must be the one `fxkit render --set` makes of the same value (by its SHA-256, which the page
computes of the bytes it shows). The screenshot is kept as an artefact.

Usage: studio_page_test.py FXKIT SOURCE_DIR ARTEFACT_DIR. Exit 77 (skipped, with the reason)
where Chromium or python3-websocket is missing. Waits poll with generous time-outs: a 2-core
machine under load may be slow, and no time is asserted."""
import base64
import hashlib
import json
import os
import pathlib
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

SKIP = 77
WAIT = 90  # seconds for anything to happen


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIP)


def lines_of(stream, q):
    for line in stream:
        q.put(line)


def first_line(proc, stream, prefix, what):
    """The first line of `stream` that holds `prefix`, within WAIT seconds."""
    q = queue.Queue()
    threading.Thread(target=lines_of, args=(stream, q), daemon=True).start()
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        try:
            line = q.get(timeout=1)
        except queue.Empty:
            if proc.poll() is not None:
                break
            continue
        if prefix in line:
            return line.strip()
    sys.exit(f"{what} did not start (no line with {prefix!r} within {WAIT} s)")


class DevTools:
    def __init__(self, websocket, url):
        self.ws = websocket.create_connection(url, timeout=WAIT, suppress_origin=True)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    sys.exit(f"{method}: {reply['error']}")
                return reply["result"]

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, awaitPromise=True,
                      returnByValue=True)
        if "exceptionDetails" in r:
            sys.exit(f"the page's script failed: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, what):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.2)
        error = self.evaluate("document.getElementById('error')?.textContent")
        sys.exit(f"the page did not {what} within {WAIT} s (its error line: {error!r})")


def main():
    fxkit, source, artefacts = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        skip("chromium is not installed (apt-get install chromium; tools/deps.sh installs it)")
    try:
        import websocket  # Debian's python3-websocket
    except ImportError:
        skip("python3-websocket is not installed (tools/deps.sh installs it)")

    package = source / "packages/combined-adjustment"
    photo = source / "examples/photos/sample.png"
    work = pathlib.Path(tempfile.mkdtemp(prefix="fxkit-studio-page-"))
    procs = []
    try:
        studio = subprocess.Popen([fxkit, "studio", str(package), "--input", str(photo),
                                   "--out", str(work / "out")],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        procs.append(studio)
        url = first_line(studio, studio.stdout, "http://127.0.0.1:", "fxkit studio").split()[-1]

        browser = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
             "--no-first-run", "--disable-extensions", "--remote-debugging-port=0", "--window-size=1400,1000",
             f"--user-data-dir={work / 'profile'}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        procs.append(browser)
        ws = first_line(browser, browser.stderr, "DevTools listening on ", "chromium").split()[-1]
        port = ws.split("/")[2].split(":")[1]
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=WAIT) as r:
            pages = [t for t in json.load(r) if t["type"] == "page"]
        tools = DevTools(websocket, pages[0]["webSocketDebuggerUrl"])
        tools.call("Page.enable")
        tools.call("Page.navigate", url=url)
        tools.wait_for("document.body?.dataset.viewSerial === '1'", "show its first view")

        value = "0.5"
        moved = tools.evaluate("""(() => {
            const r = document.querySelector('input[type=range][data-key="contrast_intensity"]');
            if (!r) return false;
            r.value = "%s";
            r.dispatchEvent(new Event("input"));
            r.dispatchEvent(new Event("change"));
            return true; })()""" % value)
        if not moved:
            sys.exit("the page has no slider for contrast_intensity")
        tools.wait_for("document.body.dataset.viewSerial === '2'", "show the view after the move")
        shown = tools.wait_for("document.getElementById('picture').naturalWidth > 0 && "
                               "document.getElementById('picture').dataset.sha256", "show a picture")
        driver = tools.evaluate("fetch('/api/package' + location.search).then(r => r.json())"
                                ".then(p => p.driver)")
        notice = tools.evaluate("!document.getElementById('notice').hidden")
        if (driver == "cpu") != notice:
            sys.exit(f"the page shows {'a' if notice else 'no'} notice under the {driver} driver")

        shot = tools.call("Page.captureScreenshot", format="png")
        artefacts.mkdir(parents=True, exist_ok=True)
        (artefacts / "studio-page.png").write_bytes(base64.b64decode(shot["data"]))

        render = subprocess.run([fxkit, "render", str(package), "--input", str(photo),
                                 "--driver", driver, "--set", f"contrast_intensity={value}",
                                 "--out", str(work / "render")],
                                capture_output=True, text=True, timeout=WAIT)
        if render.returncode != 0:
            sys.exit(f"fxkit render failed: {render.stderr}")
        expected = hashlib.sha256((work / "render/combined-adjustment.png").read_bytes()).hexdigest()
        if shown != expected:
            sys.exit(f"the page shows the picture {shown}; fxkit render --set makes {expected}")
        print(f"the page shows fxkit render's picture ({driver} driver), sha256 {shown}; "
              f"screenshot {artefacts / 'studio-page.png'}")
    finally:
        for p in procs:
            p.terminate()
            try:
                p.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
