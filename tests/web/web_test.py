#!/usr/bin/env python3
"""Plays the browser build in headless Chromium, driven over the DevTools protocol on a pipe.

Only the standard library: Chromium is started with --remote-debugging-pipe (it reads commands on
fd 3 and answers on fd 4, each message JSON ended by a NUL byte), so no websocket client is needed.

  web_test.py BUILD_DIR [--chromium PATH] [--shots DIR]

Checks, each against the real page served on 127.0.0.1:
  1. the solver wins level 1 (?level=1&autoplay): capy-report says "result":"victory";
  2. a second visit with the same browser profile finds the progress kept (the saved level is 2);
  3. a screenshot of the canvas after the win is not blank;
  4. the start screens' consent is pressed through with real pointer events;
  5. the music stage's bot plays a take there (its sounds decoded without threads) and the take's
     share code is made;
  6. a win whose copy to IndexedDB is still in flight when the tab closes is there on the next visit
     (the page keeps it in localStorage), and the next visit's copy to IndexedDB replaces that;
  7. a visit whose load from IndexedDB fails leaves the progress there for the visit after, and a
     damaged copy in localStorage is passed over for IndexedDB's.
Prints the figures it measured (page load to first frame, frame times, tab memory) as JSON.
"""
import argparse
import base64
import contextlib
import fcntl
import functools
import http.server
import json
import os
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """One headless Chromium with a profile folder, spoken to over the DevTools pipe."""

    def __init__(self, chromium, profile):
        self.to_r, self.to_w = os.pipe()
        self.from_r, self.from_w = os.pipe()
        args = [chromium, "--headless", "--no-sandbox", "--remote-debugging-pipe", "--user-data-dir=" + profile,
                "--no-first-run", "--no-default-browser-check", "--disable-gpu-sandbox", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required", "--window-size=450,800",
                "about:blank"]
        # The child's fd 3 reads our commands, its fd 4 carries the answers; it keeps no other end.
        # (copies numbered 10 and up, so moving them to 3 and 4 in the child clobbers neither)
        r, w = fcntl.fcntl(self.to_r, fcntl.F_DUPFD, 10), fcntl.fcntl(self.from_w, fcntl.F_DUPFD, 10)

        ours = (self.to_w, self.from_r)

        def child_fds():
            os.dup2(r, 3)
            os.dup2(w, 4)
            for fd in ours:
                os.close(fd)
        # close_fds would run after this and close 3 and 4 again.
        self.proc = subprocess.Popen(args, preexec_fn=child_fds, close_fds=False, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        for fd in (r, w, self.to_r):
            os.close(fd)
        os.close(self.from_w)
        self.next_id = 0
        self.buf = b""
        self.events = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.to_w, self.from_r):
            try:
                os.close(fd)
            except OSError:
                pass

    def _read(self):
        while b"\0" not in self.buf:
            chunk = os.read(self.from_r, 1 << 20)
            if not chunk:
                raise RuntimeError("chromium closed its DevTools pipe")
            self.buf += chunk
        msg, self.buf = self.buf.split(b"\0", 1)
        return json.loads(msg)

    def call(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self.to_w, json.dumps(msg).encode() + b"\0")
        deadline = time.time() + timeout
        while time.time() < deadline:
            m = self._read()
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(method + ": " + json.dumps(m["error"]))
                return m.get("result", {})
            self.events.append(m)
        raise RuntimeError(method + ": no answer")

    def open(self, url, before=""):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")
        if before:
            self.call("Page.addScriptToEvaluateOnNewDocument", {"source": before})
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": 450, "height": 800, "deviceScaleFactor": 1, "mobile": False})
        self.call("Page.navigate", {"url": url})
        self.target = target

    def close_tab(self):
        """Closes the page's tab as a player does (its pagehide and visibilitychange run), and waits
        until the tab is gone: a browser closed while the tab still unloads may cut its handlers short,
        which a player's browser, left running, does not."""
        self.call("Target.closeTarget", {"targetId": self.target}, session=False)
        self.session = None
        deadline = time.time() + 20
        while time.time() < deadline:
            targets = self.call("Target.getTargets", session=False).get("targetInfos", [])
            if all(t.get("targetId") != self.target for t in targets):
                return
            time.sleep(0.1)
        raise AssertionError("the tab did not close within 20 s")

    def eval(self, expr):
        r = self.call("Runtime.evaluate", {"expression": expr, "returnByValue": True})
        return r.get("result", {}).get("value")

    def wait_for(self, expr, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            v = self.eval(expr)
            if v:
                return v
            time.sleep(0.25)
        raise AssertionError("timed out after %d s waiting for %s; console: %s" % (seconds, what, self.console()))

    def console(self, last=15):
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
            elif e.get("method") == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]; lines.append("EXCEPTION " + str(d.get("exception", {}).get("description", d.get("text")))[:600])
        return lines[-last:]

    def exceptions(self):
        """The descriptions of the uncaught exceptions the page has thrown so far."""
        self.eval("1")  # collects the events sent meanwhile
        return [str(e["params"]["exceptionDetails"].get("exception", {}).get("description",
                                                                             e["params"]["exceptionDetails"].get("text")))
                for e in self.events if e.get("method") == "Runtime.exceptionThrown"]

    def press(self, x, y):
        """A real press: the browser's own mouse events at page point (x, y)."""
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "buttons": 1 if kind == "mousePressed" else 0,
                                                   "clickCount": 1})
            time.sleep(0.05)

    def canvas_png(self):
        box = self.eval("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                        " return [r.x, r.y, r.width, r.height]; })()")
        shot = self.call("Page.captureScreenshot", {"format": "png", "clip": {
            "x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1}})
        return base64.b64decode(shot["data"])


@contextlib.contextmanager
def page(chromium, profile, url, before=""):
    """A browser on `profile` with the page at `url` open in a tab; the browser is closed after."""
    b = Browser(chromium, profile)
    try:
        b.open(url, before=before)
        yield b
    finally:
        b.close()


def png_colours(data):
    """The number of distinct colours in an 8-bit RGB or RGBA PNG (enough for Chromium's shots)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), "unexpected PNG format"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    colours = set()
    i = 0
    for _ in range(h):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(0, stride, bpp * 4):
            colours.add(bytes(line[x:x + 3]))
        prev = line
    return len(colours)


def report_of(browser, seconds):
    text = browser.wait_for("document.getElementById('capy-report').textContent", seconds, "the run's report")
    return json.loads(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--chromium", default="/usr/bin/chromium")
    ap.add_argument("--shots", default="")
    ap.add_argument("--figures", action="store_true", help="also time 600 frames of level 30")
    args = ap.parse_args()
    server = serve(args.build)
    base = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    failures = []
    figures = {}

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="capy-web-") as profile:
        # 1 and 3: the solver wins level 1; the canvas shows the board.
        with page(args.chromium, profile, base + "?level=1&autoplay&seed=1") as b:
            r = report_of(b, 90)
            check(r.get("result") == "victory", "the solver wins level 1 in the page (result %s)" % r.get("result"))
            figures["first_frame_ms"] = b.eval("Module.capyFirstFrameMs")
            figures["level1_frame_ms_median"] = r.get("frame_ms_median")
            figures["level1_frame_ms_p99"] = r.get("frame_ms_p99")
            figures["level1_frames"] = r.get("frames")
            # The second visit needs the win's save in IndexedDB before this tab closes.
            b.wait_for("Module.capySavesDone > 0", 30, "the save copied to IndexedDB")
            png = b.canvas_png()
            if args.shots:
                with open(os.path.join(args.shots, "web-level1.png"), "wb") as f:
                    f.write(png)
            colours = png_colours(png)
            check(colours >= 16, "the canvas shows the board (%d colours)" % colours)
            mem = b.call("Runtime.getHeapUsage")
            figures["js_heap_mb"] = round(mem.get("totalSize", 0) / 1e6, 1)
            figures["wasm_memory_mb"] = round((b.eval("Module.HEAP8 ? Module.HEAP8.length : 0") or 0) / 1e6, 1)

        # 2: the same profile again: the won level was kept, so the next one (2) is the saved level.
        with page(args.chromium, profile, base + "?autoplay&frames=2") as b:
            r = report_of(b, 120)
            check(r.get("level") == 2, "a second visit finds the saved level 2 (level %s)" % r.get("level"))

    # 5: the music stage, whose sounds a page decodes on its one thread.
    with tempfile.TemporaryDirectory(prefix="capy-web-") as profile:
        with page(args.chromium, profile, base + "?scene=2&autoplay&seed=1") as b:
            r = report_of(b, 180)
            check(r.get("result") == "done" and (r.get("performers_playing") or 0) > 0 and bool(r.get("share_code")),
                  "the stage's bot plays a take in the page (result %s, %s performers, code %s)"
                  % (r.get("result"), r.get("performers_playing"), bool(r.get("share_code"))))

    # 4: a fresh profile: the start screens' consent, pressed with the browser's mouse events.
    with tempfile.TemporaryDirectory(prefix="capy-web-") as profile:
        # A host's SDK hook that sees every store message and takes none.
        hook = ("window.capySeen = []; window.capyStore = {onMessage: function (n, t) {"
                " window.capySeen.push(n); return false; }};")
        with page(args.chromium, profile, base + "?channel=4", before=hook) as b:
            b.wait_for("Module.capyFirstFrameMs", 120, "the first frame")
            consent(b, check)
            # The presses started the page's sound: SDL's Web Audio path now asks the game for samples.
            try:
                state = b.wait_for("Module.SDL2 && Module.SDL2.audioContext && "
                                   "Module.SDL2.audioContext.state === 'running' && 'running'", 10, "the sound")
            except AssertionError:
                state = b.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
            time.sleep(1.0)
            thrown = b.exceptions()
            check(state == "running" and not thrown,
                  "the sound runs after the first press and the page throws nothing (%s; %s)"
                  % (state, "; ".join(t[:160] for t in thrown[:3]) or "no exceptions"))
            seen = b.eval("window.capySeen")
            check(bool(seen), "the page's store hook is offered the store's messages (%s)" % seen)

    # 6: the tab closes while the win's copy to IndexedDB is in flight: a save just begun, and one
    # whose -wal has grown as a long-played one's does (1000 frames of an older run behind its own).
    for case, stale_frames in (("new_save", 0), ("grown_wal", 1000)):
        with tempfile.TemporaryDirectory(prefix="capy-web-") as profile:
            closed_mid_copy(args.chromium, profile, base, check, figures, case, stale_frames)

    # 7: IndexedDB refuses the page's first opening of the save folder once; then damaged copies.
    with tempfile.TemporaryDirectory(prefix="capy-web-") as profile:
        load_refused(args.chromium, profile, base, check)
        damaged_local_copy(args.chromium, profile, base, check)

    if args.figures:
        with tempfile.TemporaryDirectory(prefix="capy-web-") as profile:
            with page(args.chromium, profile, base + "?level=30&autoplay&seed=1&frames=600") as b:
                r = report_of(b, 120)
                figures["level30_frame_ms_median"] = r.get("frame_ms_median")
                figures["level30_frame_ms_p99"] = r.get("frame_ms_p99")
                metrics = {m["name"]: m["value"] for m in b.call("Performance.getMetrics").get("metrics", [])} \
                    if b.call("Performance.enable") is not None else {}
                figures["js_heap_used_mb"] = round(metrics.get("JSHeapUsedSize", 0) / 1e6, 1)

    server.shutdown()
    print(json.dumps({"figures": figures}))
    if failures:
        print("web test: %d check(s) failed" % len(failures))
        return 1
    return 0


# IndexedDB's writes held open until the page goes: each write transaction the page starts is kept
# busy with reads, so it neither completes nor fails, and closing the tab aborts it. That makes the
# race with a tab close certain, whatever the machine's speed; the page itself is not changed.
HOLD_IDB_WRITES = """
window.capyHeldWrites = 0;
(function () {
  var transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode) {
    var t = transaction.apply(this, arguments);
    if (mode === 'readwrite') {
      window.capyHeldWrites++;
      var store = t.objectStore(t.objectStoreNames[0]);
      (function busy() { store.count().onsuccess = busy; })();
    }
    return t;
  };
})();
"""
# What the page's localStorage holds as the next page starts (read before the page's own script).
READ_KEPT_COPY = "window.capyKeptChars = (localStorage.getItem('capy-save') || '').length;"


# Frames of an older run put behind the -wal's own, as SQLite leaves them when it writes the file
# again from its start after a checkpoint: the run's first salt one less, another second salt.
ADD_STALE_FRAMES = """(() => {
  const path = '/capy-save/prefs.db-wal', wal = FS.readFile(path), v = new DataView(wal.buffer);
  const size = 24 + v.getUint32(8), own = (wal.length - 32) / size, out = new Uint8Array(wal.length + %d * size);
  out.set(wal);
  for (let i = 0; i < %d; i++) {
    const at = wal.length + i * size, from = 32 + (i %% own) * size;
    out.set(wal.subarray(from, from + size), at);
    const f = new DataView(out.buffer, at);
    f.setUint32(8, (v.getUint32(16) - 1) >>> 0);
    f.setUint32(12, (v.getUint32(20) ^ 0x5a5a5a5a) >>> 0);
  }
  FS.writeFile(path, out);
  return out.length;
})()"""


def closed_mid_copy(chromium, profile, base, check, figures, case, stale_frames):
    """Wins level 1 with IndexedDB's writes held, closes the tab, and visits again twice."""
    with page(chromium, profile, base + "?level=1&autoplay&seed=1", before=HOLD_IDB_WRITES) as b:
        r = report_of(b, 90)
        held = b.eval("[window.capyHeldWrites, Module.capySavesDone]")
        check(r.get("result") == "victory" and held[0] > 0 and held[1] == 0,
              "%s: the win's copy to IndexedDB is still in flight as the tab closes (result %s, %s writes held, "
              "%s done)" % (case, r.get("result"), held[0], held[1]))
        if stale_frames:
            figures[case + "_wal_bytes"] = b.eval(ADD_STALE_FRAMES % (stale_frames, stale_frames))
        b.close_tab()
    # The copy kept in localStorage is taken before main, then replaced by the next copy to IndexedDB.
    with page(chromium, profile, base + "?autoplay&frames=2", before=READ_KEPT_COPY) as b:
        r = report_of(b, 120)
        figures[case + "_kept_chars"] = b.eval("window.capyKeptChars")
        check(r.get("level") == 2, "%s: a visit after a tab closed mid-copy finds the saved level 2 (level %s)"
              % (case, r.get("level")))
        b.wait_for("Module.capySavesDone > 0", 30, "the restored save copied to IndexedDB")
        check(b.eval("localStorage.getItem('capy-save') === null"),
              "%s: the copy in localStorage is dropped once IndexedDB holds the save" % case)
    with page(chromium, profile, base + "?autoplay&frames=2") as b:
        r = report_of(b, 120)
        check(r.get("level") == 2, "%s: the visit after finds level 2 in IndexedDB alone (level %s)"
              % (case, r.get("level")))


# The first opening of the save folder's database fails, as IndexedDB may for a passing reason.
REFUSE_FIRST_OPEN = """
(function () {
  var open = IDBFactory.prototype.open, refused = false;
  IDBFactory.prototype.open = function (name) {
    if (name === '/capy-save' && !refused) {
      refused = true;
      throw new DOMException('refused once', 'UnknownError');
    }
    return open.apply(this, arguments);
  };
})();
"""


def load_refused(chromium, profile, base, check):
    """Saves level 2, visits with the load refused (the run commits as a new player), then again."""
    with page(chromium, profile, base + "?level=1&autoplay&seed=1") as b:
        report_of(b, 90)
        b.wait_for("Module.capySavesDone > 0", 30, "the save copied to IndexedDB")
    with page(chromium, profile, base + "?autoplay&frames=2", before=REFUSE_FIRST_OPEN) as b:
        r = report_of(b, 120)
        b.eval("1")
        logged = any("could not be loaded from IndexedDB" in line for line in b.console(400))
        check(r.get("level") == 1 and logged, "a visit whose load fails plays from level 1 and logs it (level %s)"
              % r.get("level"))
    with page(chromium, profile, base + "?autoplay&frames=2") as b:
        r = report_of(b, 120)
        check(r.get("level") == 2, "the visit after a failed load still finds the saved level 2 (level %s)"
              % r.get("level"))


# Copies in localStorage that claim to be newer than any save but are not whole.
DAMAGED_COPIES = (
    ("not JSON", '{"format": 1, "generation": 99, "files": {"prefs.db": {"size": 4'),
    ("a file that does not match its checksum",
     json.dumps({"format": 1, "generation": 99,
                 "files": {"prefs.db": {"size": 4096, "sum": 1, "data": base64.b64encode(bytes(4096)).decode()}}})),
    ("a file named outside the folder",
     json.dumps({"format": 1, "generation": 99,
                 "files": {"../assets/x": {"size": 0, "sum": 0x811c9dc5, "data": ""}}})),
)


def damaged_local_copy(chromium, profile, base, check):
    """Visits a profile that holds level 2 in IndexedDB with each damaged copy in localStorage."""
    for what, text in DAMAGED_COPIES:
        keep = "localStorage.setItem('capy-save', %s);" % json.dumps(text)
        with page(chromium, profile, base + "?autoplay&frames=2", before=keep) as b:
            r = report_of(b, 120)
            b.eval("1")
            logged = any("save copy in localStorage is damaged" in line for line in b.console(400))
            check(r.get("level") == 2 and logged, "a copy in localStorage with %s is logged and IndexedDB's level 2 "
                  "is played (level %s, logged %s)" % (what, r.get("level"), logged))


def consent(b, check):
    """Presses the consent page's agree button with the browser's mouse until the game takes it."""
    box = b.eval("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                 " return [r.x, r.y, r.width, r.height]; })()")
    x, y = box[0] + box[2] * AGREE_X, box[1] + box[3] * AGREE_Y
    saves = b.eval("Module.capySavesDone")
    taken = False
    # The notices come first; the consent page follows within a few seconds.
    for _ in range(40):
        b.press(x, y)
        b.eval("1")  # collects the console lines sent meanwhile
        if any(CONSENT_LOG in line for line in b.console(200)):
            taken = True
            break
        time.sleep(0.5)
    check(taken, "a real press on the consent page's agree button gives consent")
    if taken:
        try:
            b.wait_for("Module.capySavesDone > %d" % saves, 20, "the consent copied to IndexedDB")
            copied = True
        except AssertionError:
            copied = False
        check(copied, "the consent reached IndexedDB")


# The agree button's centre as a share of the canvas from its top-left: the 720 x 1280 screen's
# consent card is centred, its buttons row 345 points below the centre, agree 140 right of it.
AGREE_X, AGREE_Y = (360 + 140) / 720, (640 + 345) / 1280
# The line the game logs when consent is given.
CONSENT_LOG = "玩家已同意用户协议与隐私政策"

if __name__ == "__main__":
    sys.exit(main())
