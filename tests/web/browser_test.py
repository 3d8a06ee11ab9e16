#!/usr/bin/env python3
"""The game in a real browser, against the headless player.

Serves build/web/ (made by scripts/web --build-only) on 127.0.0.1 and drives Debian's chromium
headless through every script in tests/e2e/:

  - the page runs the script with the script's "#! " arguments and writes its trace and exit code
    into the page; both must equal featherkin-sim's for the same script and arguments, byte for
    byte;
  - the page snaps the title screen, level 1 and the dance party; each must show the same pictures in the same
    places as featherkin-sim's snap of the same moment (the desktop renderer), within a small
    tolerance for the two text rasterisers. The browser's pictures are written to OUT (default
    build/web-test/); --docs also copies them into docs/.

  - the game itself, played in the page through the browser's DevTools protocol: the title screen
    comes up with its words as a caption (headless chromium has no voice) and its music, which a
    hidden tab pauses; a mouse click on its play button opens the level map, Escape is the back
    key there and so is the browser's back navigation, taps on the egg show the more-apps notice,
    and the settings reach the browser's local storage.

Without chromium the test is skipped with a message (exit 0); any difference fails it (exit 1).

usage: tests/web/browser_test.py --sim PATH/featherkin-sim [--out DIR] [--docs]
"""

import argparse
import base64
import json
import socket
import time
import concurrent.futures
import functools
import glob
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import urllib.request
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEB = os.path.join(ROOT, "build", "web")
E2E = os.path.join(ROOT, "tests", "e2e")

# The moments compared with the desktop's snaps: the title screen and level 1 in play on a first
# launch; the dance party (its birds are skeletons) on a later one.
SNAP_RUNS = [
    ("", ["web-title.png", "web-level1.png"], """wait 7.6
snap web-title.png
tap 785 154
wait 0.7
tap 721 99
wait 1.5
tap 690 171
wait 0.8
snap web-level1.png
"""),
    ("--returning", ["web-level4.png"], """wait 5.7
tap 785 154
wait 1
drag 500 600 500 300 10
wait 2
tap 213 103
wait 1.3
tap 690 171
wait 0.8
tap 320 645
wait 1
tap 319 645
wait 0.6
tap 319 645
tap 429 650
tap 539 645
tap 662 642
wait 2
snap web-level4.png
"""),
]
# Pictures are compared in blocks of BLOCK x BLOCK pixels (mean colour of each): the same picture
# in the same place gives the same block colours whatever rasterises the text over it. A block
# may differ by up to BLOCK_LIMIT (0..255, the largest channel) and the whole picture by MEAN_LIMIT
# on average.
BLOCK = 16
BLOCK_LIMIT = 32
MEAN_LIMIT = 1.5


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return "/usr/bin/chromium" if os.access("/usr/bin/chromium", os.X_OK) else None


def serve(extra):
    """Serves build/web, with /e2e/NAME answering tests/e2e/NAME and /extra/NAME the file NAME in
    the folder `extra`. Returns (server, port)."""

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                          ".wasm": "application/wasm", ".js": "text/javascript"}

        def translate_path(self, path):
            clean = urllib.parse.unquote(urllib.parse.urlsplit(path).path)
            if clean.startswith("/e2e/"):
                name = os.path.basename(clean)
                return os.path.join(E2E, name)
            if clean.startswith("/extra/"):
                return os.path.join(extra, os.path.basename(clean))
            return super().translate_path(path)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=WEB))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, server.server_address[1]


def chromium_dom(chromium, url, budget_ms=60000):
    """The page's DOM once its script has run (None when the browser did not finish)."""
    with tempfile.TemporaryDirectory(prefix="fk-chromium-") as profile:
        cmd = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--virtual-time-budget=%d" % budget_ms,
               "--dump-dom", url]
        if os.geteuid() == 0:
            cmd.insert(1, "--no-sandbox")  # chromium refuses to run as root with its sandbox
        try:
            done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  timeout=180, check=False)
        except subprocess.TimeoutExpired:
            return None
    dom = done.stdout.decode("utf-8", "replace")
    return dom if 'data-done="1"' in dom else None


def page_result(dom):
    exit_code = int(re.search(r'data-exit="(\d+)"', dom).group(1))
    trace = base64.b64decode(re.search(r'<pre id="trace-b64">([^<]*)</pre>', dom).group(1))
    errors = re.search(r'<pre id="errors">([^<]*)</pre>', dom)
    snaps = {name: base64.b64decode(data) for name, data in re.findall(
        r'<img data-name="([^"]*)" src="data:image/png;base64,([^"]*)"', dom)}
    return exit_code, trace, (errors.group(1) if errors else ""), snaps


def script_args(path):
    with open(path, encoding="utf-8") as f:
        return " ".join(line[3:].strip() for line in f if line.startswith("#! "))


def run_sim(sim, args, script, cwd=None):
    done = subprocess.run([sim] + args.split() + ["--script", script], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, cwd=cwd, check=False)
    return done.returncode, done.stdout


def page_url(port, script_url, args):
    return "http://127.0.0.1:%d/index.html?%s" % (
        port, urllib.parse.urlencode({"script": script_url, "args": args}))


def first_difference(a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return "line %d: browser %r, headless %r" % (i + 1, x.decode(), y.decode())
    return "the browser's trace has %d lines, the headless one %d" % (len(la), len(lb))


def decode_png(data):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG without interlacing."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unsupported PNG (depth %d, colour %d)" % (depth, colour))
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k] for k in range(stride) if k % bpp < 3) if bpp == 4 else bytes(line))
        prev = line
    return width, height, rows


def block_means(png):
    width, height, rows = decode_png(png)
    bw, bh = width // BLOCK, height // BLOCK
    means = []
    for by in range(bh):
        sums = [[0, 0, 0] for _ in range(bw)]
        for y in range(by * BLOCK, (by + 1) * BLOCK):
            row = rows[y]
            for bx in range(bw):
                s = sums[bx]
                seg = row[bx * BLOCK * 3:(bx + 1) * BLOCK * 3]
                s[0] += sum(seg[0::3])
                s[1] += sum(seg[1::3])
                s[2] += sum(seg[2::3])
        means.append([[v / (BLOCK * BLOCK) for v in s] for s in sums])
    return (width, height), means


def compare_pictures(browser_png, desktop_png):
    """None when they match, else what differs."""
    size_a, a = block_means(browser_png)
    size_b, b = block_means(desktop_png)
    if size_a != size_b:
        return "the browser's picture is %dx%d, the desktop's %dx%d" % (size_a + size_b)
    worst, worst_at, total, count = 0.0, (0, 0), 0.0, 0
    for y, (ra, rb) in enumerate(zip(a, b)):
        for x, (pa, pb) in enumerate(zip(ra, rb)):
            d = max(abs(pa[k] - pb[k]) for k in range(3))
            total += d
            count += 1
            if d > worst:
                worst, worst_at = d, (x * BLOCK, y * BLOCK)
    mean = total / max(1, count)
    if worst > BLOCK_LIMIT or mean > MEAN_LIMIT:
        return ("blocks differ by up to %.1f (at %d,%d from the top left) and by %.2f on average "
                "(limits %d and %.1f)" % (worst, worst_at[0], worst_at[1], mean, BLOCK_LIMIT,
                                          MEAN_LIMIT))
    return None


class DevTools:
    """A page of a headless chromium driven over the DevTools protocol (a minimal WebSocket
    client: text frames, masked as a client must, no extensions)."""

    def __init__(self, chromium, url, profile):
        cmd = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--remote-debugging-port=0", "--window-size=1024,768",
               "--autoplay-policy=no-user-gesture-required", url]
        if os.geteuid() == 0:
            cmd.insert(1, "--no-sandbox")
        self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        port = None
        deadline = time.time() + 30
        while port is None and time.time() < deadline:
            line = self.proc.stderr.readline().decode("utf-8", "replace")
            m = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if m:
                port = int(m.group(1))
            elif not line and self.proc.poll() is not None:
                break
        if port is None:
            raise RuntimeError("chromium did not open its DevTools port")
        threading.Thread(target=self.proc.stderr.read, daemon=True).start()
        target = None
        while target is None and time.time() < deadline:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as r:
                pages = [t for t in json.load(r) if t.get("type") == "page"]
            target = pages[0]["webSocketDebuggerUrl"] if pages else None
            time.sleep(0.1)
        path = urllib.parse.urlsplit(target).path
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n" % (path, port, key)).encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            reply += self.sock.recv(4096)
        if b" 101 " not in reply.split(b"\r\n")[0]:
            raise RuntimeError("chromium refused the DevTools connection")
        self.buffer = reply.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0

    def _send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        head = bytearray([0x81])
        if len(data) < 126:
            head.append(0x80 | len(data))
        elif len(data) < 65536:
            head.append(0x80 | 126)
            head += struct.pack(">H", len(data))
        else:
            head.append(0x80 | 127)
            head += struct.pack(">Q", len(data))
        self.sock.sendall(bytes(head) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("chromium closed the DevTools connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            message += payload
            if b0 & 0x80:
                return message.decode("utf-8", "replace")

    def call(self, method, **params):
        self.next_id += 1
        self._send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self._receive())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def wait_for(self, expression, want, seconds):
        deadline = time.time() + seconds
        value = None
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value == want:
                return True, value
            time.sleep(0.1)
        return False, value

    def click(self, x, y):
        """A click at a canvas point (origin bottom left) of the letterboxed canvas."""
        box = json.loads(self.evaluate(
            "JSON.stringify(document.getElementById('game').getBoundingClientRect())"))
        x = box["left"] + x / 1024 * box["width"]
        y = box["top"] + (1 - y / 768) * box["height"]
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def key(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def play_in_page(chromium, port):
    """The game played with the mouse and keys in a page; a list of what went wrong."""
    problems = []
    scene = "FKPage.sceneName ? FKPage.sceneName() : ''"
    with tempfile.TemporaryDirectory(prefix="fk-chromium-") as profile:
        page = DevTools(chromium, "http://127.0.0.1:%d/index.html" % port, profile)
        try:
            ok, seen = page.wait_for(scene, "MainScreen", 40)
            if not ok:
                return ["the title screen did not come up (the screen is %r)" % seen]
            # The title's words are spoken; headless chromium has no voice, so they show.
            ok, seen = page.wait_for("FKPage.lastCaption", "Featherkin Nursery Playhouse", 5)
            if not ok:
                problems.append("the title's words showed no caption (%r)" % seen)
            music = "JSON.stringify(FKPage.audio.music())"
            ok, seen = page.wait_for(music, json.dumps(
                {"name": "bird-game-bg-music.mp3", "paused": False}, separators=(",", ":")), 5)
            if not ok:
                problems.append("the title's music does not play (%r)" % seen)
            # A hidden tab is the background: the music pauses, and plays on when it is back.
            hide = ("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                    "document.dispatchEvent(new Event('visibilitychange')); 1")
            page.evaluate(hide % "true")
            if json.loads(page.evaluate(music) or "null") != {
                    "name": "bird-game-bg-music.mp3", "paused": True}:
                problems.append("a hidden tab did not pause the music")
            page.evaluate(hide % "false")
            if json.loads(page.evaluate(music) or "null") != {
                    "name": "bird-game-bg-music.mp3", "paused": False}:
                problems.append("the music did not play on when the tab came back")
            time.sleep(1.0)  # the buttons take touches once they have grown in
            page.click(785, 154)
            ok, seen = page.wait_for(scene, "LevelScreen", 20)
            if not ok:
                problems.append("a click on the play button did not open the level map (%r)" % seen)
            else:
                time.sleep(1.0)
                page.key("Escape", "Escape", 27)
                ok, seen = page.wait_for(scene, "MainScreen", 20)
                if not ok:
                    problems.append("Escape on the level map did not lead to the title (%r)" % seen)
                else:
                    # Three quick taps on the egg: the host's more-apps call shows its notice.
                    time.sleep(1.5)
                    for _ in range(3):
                        page.click(915, 360)
                        time.sleep(0.2)
                    ok, seen = page.wait_for("FKPage.lastCaption", "More games would open here", 5)
                    if not ok:
                        problems.append("the more-apps call showed no notice (%r)" % seen)
                    # The browser's back navigation is the back key too.
                    time.sleep(1.5)
                    page.click(785, 154)
                    ok, seen = page.wait_for(scene, "LevelScreen", 20)
                    time.sleep(1.0)
                    page.evaluate("history.back(); 1")
                    ok, seen = page.wait_for(scene, "MainScreen", 20) if ok else (ok, seen)
                    if not ok:
                        problems.append("the browser's back did not lead from the map to the "
                                        "title (%r)" % seen)
            stored = page.evaluate("localStorage.getItem('featherkin.settings')")
            try:
                if not json.loads(stored or "null").get("isFirstTime"):
                    problems.append("local storage holds no first-launch mark: %r" % stored)
            except (ValueError, AttributeError):
                problems.append("local storage holds no settings file: %r" % stored)
        finally:
            page.close()
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sim", required=True, help="the featherkin-sim to compare with")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "web-test"))
    parser.add_argument("--docs", action="store_true", help="copy the browser's pictures to docs/")
    opts = parser.parse_args()
    opts.sim = os.path.abspath(opts.sim)

    chromium = find_chromium()
    if not chromium:
        print("browser test skipped: chromium is not installed (sudo apt-get install chromium)")
        return 0
    if not os.path.isfile(os.path.join(WEB, "featherkin.wasm")):
        print("browser test: build/web/ has no page; build it with scripts/web --build-only",
              file=sys.stderr)
        return 1
    scripts = sorted(glob.glob(os.path.join(E2E, "*.txt")))
    if not scripts:
        print("browser test: no scripts in tests/e2e/", file=sys.stderr)
        return 1

    os.makedirs(opts.out, exist_ok=True)
    server, port = serve(opts.out)
    failures = []

    def check(path):
        name = os.path.basename(path)
        args = script_args(path)
        sim_code, sim_trace = run_sim(opts.sim, args, path)
        dom = chromium_dom(chromium, page_url(port, "e2e/" + name, args))
        if dom is None:
            return name, "the page did not finish the script"
        code, trace, errors, _ = page_result(dom)
        if code != sim_code:
            return name, "exit code %d in the browser, %d headless (%s)" % (code, sim_code, errors)
        if trace != sim_trace:
            return name, first_difference(trace, sim_trace)
        return name, None

    try:
        # Two browsers at a time: the machines that run this have two cores or more.
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for name, problem in pool.map(check, scripts):
                print("%-50s %s" % (name, "ok" if problem is None else "FAILED: " + problem))
                if problem:
                    failures.append(name)

        # The pictures.
        for number, (args, pictures, text) in enumerate(SNAP_RUNS):
            snap_name = "snaps%d.txt" % number
            with open(os.path.join(opts.out, snap_name), "w", encoding="utf-8") as f:
                f.write(text)
            desktop_dir = os.path.join(opts.out, "desktop")
            os.makedirs(desktop_dir, exist_ok=True)
            code, _ = run_sim(opts.sim, args, os.path.join(opts.out, snap_name), cwd=desktop_dir)
            dom = chromium_dom(chromium, page_url(port, "extra/" + snap_name, args))
            if code != 0 or dom is None:
                print("%-50s FAILED: featherkin-sim exited %d%s" %
                      (snap_name, code, "" if dom else "; the page did not finish"))
                failures.append(snap_name)
                continue
            _, _, _, snaps = page_result(dom)
            for picture in pictures:
                desktop = os.path.join(desktop_dir, picture)
                if picture not in snaps or not os.path.isfile(desktop):
                    print("%-50s FAILED: no picture" % picture)
                    failures.append(picture)
                    continue
                with open(os.path.join(opts.out, picture), "wb") as f:
                    f.write(snaps[picture])
                if opts.docs:
                    shutil.copy(os.path.join(opts.out, picture), os.path.join(ROOT, "docs", picture))
                with open(desktop, "rb") as f:
                    problem = compare_pictures(snaps[picture], f.read())
                print("%-50s %s" % (picture, "ok" if problem is None else "FAILED: " + problem))
                if problem:
                    failures.append(picture)

        problems = play_in_page(chromium, port)
        for p in problems:
            print("%-50s FAILED: %s" % ("play in the page", p))
        if problems:
            failures.append("play in the page")
        else:
            print("%-50s ok" % "play in the page")
    finally:
        server.shutdown()

    if failures:
        print("browser test: %d failed: %s" % (len(failures), ", ".join(failures)))
        return 1
    print("browser test: %d traces equal featherkin-sim's, the pictures match" % len(scripts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
