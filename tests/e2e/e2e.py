"""Drives the real program in a real X window, for window tests.

Each test gets its own Xvfb server, so tests can run in parallel and never
share focus or pointer state.

    from e2e import App, Image
    with App() as app:                      # program from $DEMO_PROGRAM, cwd from $DEMO_ASSETS
        app.wait_frames()                   # let the scene run a little
        before = app.screenshot()           # Image of the window (640 x 480 by default)
        app.key("d", hold=1.0)              # press, hold for a second, release
        app.key("bracketright")             # xdotool key names
        app.drag((300, 200), (350, 150))    # left drag; modifiers=["shift"], button=3
        app.wheel((300, 200), up=True)
        app.click((600, 100))
        after = app.screenshot()
        assert before.differs(after, box=(0, 0, 440, 480))
        app.key("Escape"); assert app.wait_exit() == 0
    app.stdout  # everything the program printed

Run a test file as `python3 test_x.py` with DEMO_PROGRAM set (ctest does that).
"""

import os
import shutil
import subprocess
import tempfile
import time

WINDOW_TITLE_PREFIX = "Box2D Version"


class Image:
    """An RGB screenshot with simple pixel queries."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(raw):
        # P6 header: magic, width, height, maxval, each separated by whitespace.
        parts, pos = [], 0
        while len(parts) < 4:
            while raw[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not raw[pos:pos + 1].isspace():
                pos += 1
            parts.append(raw[start:pos])
        pos += 1
        width, height = int(parts[1]), int(parts[2])
        return Image(width, height, raw[pos:pos + 3 * width * height])

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def _box(self, box):
        return box if box else (0, 0, self.width, self.height)

    def count(self, predicate, box=None):
        """Number of pixels in box (x0, y0, x1, y1) whose (r, g, b) satisfies predicate."""
        x0, y0, x1, y1 = self._box(box)
        n = 0
        for y in range(y0, y1):
            row = 3 * y * self.width
            for x in range(x0, x1):
                i = row + 3 * x
                if predicate(self.data[i], self.data[i + 1], self.data[i + 2]):
                    n += 1
        return n

    def lit(self, box=None, threshold=40):
        """Pixels brighter than the black background."""
        return self.count(lambda r, g, b: r + g + b > threshold, box)

    def diff_count(self, other, box=None):
        x0, y0, x1, y1 = self._box(box)
        n = 0
        for y in range(y0, y1):
            row = 3 * y * self.width
            a = self.data[row + 3 * x0:row + 3 * x1]
            b = other.data[row + 3 * x0:row + 3 * x1]
            if a != b:
                n += sum(1 for k in range(0, len(a), 3) if a[k:k + 3] != b[k:k + 3])
        return n

    def differs(self, other, box=None, min_pixels=20):
        return self.diff_count(other, box) >= min_pixels

    def centroid(self, predicate, box=None):
        """Mean (x, y) of the pixels satisfying predicate, or None."""
        x0, y0, x1, y1 = self._box(box)
        sx = sy = n = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                i = 3 * (y * self.width + x)
                if predicate(self.data[i], self.data[i + 1], self.data[i + 2]):
                    sx += x
                    sy += y
                    n += 1
        return (sx / n, sy / n) if n else None

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height))
            f.write(self.data)


class DisplayLost(RuntimeError):
    """The program could not connect to the server started for it."""


def _find_program():
    program = os.environ.get("DEMO_PROGRAM")
    if not program:
        raise RuntimeError("DEMO_PROGRAM is not set")
    return program


class App:
    """The program under its own Xvfb server."""

    def __init__(self, args=(), cwd=None, program=None, screen="1024x768x24", timeout=20.0):
        self.program = program or _find_program()
        self.args = list(args)
        self.cwd = cwd or os.environ.get("DEMO_ASSETS") or os.getcwd()
        self.screen = screen
        self.timeout = timeout
        self.stdout = ""
        self.returncode = None
        self._xvfb = None
        self._proc = None
        self._outfile = None
        self.window = None

    # -- lifetime ---------------------------------------------------------
    def __enter__(self):
        # Servers starting at the same moment can race for one display number and one of them
        # loses its socket; the program then cannot connect. Such a start is tried again.
        for attempt in range(3):
            try:
                return self._start()
            except DisplayLost:
                self.__exit__(None, None, None)
                self._proc = None
                if attempt == 2:
                    raise
            except BaseException:
                self.__exit__(None, None, None)
                raise

    def _start(self):
        self._start_xvfb()
        self._outfile = tempfile.TemporaryFile()
        self._proc = subprocess.Popen([self.program] + self.args, cwd=self.cwd, env=self.env,
                                      stdout=self._outfile, stderr=subprocess.STDOUT,
                                      stdin=subprocess.DEVNULL)
        self.window = self._wait_for_window()
        # Without a window manager the window lands at (-1, -1), one pixel off the screen.
        self._xdo("windowmove", "--sync", self.window, 0, 0, check=False)
        self._xdo("windowfocus", "--sync", self.window, check=False)
        self.wait_frames()
        return self

    def __exit__(self, *exc):
        if self._proc and self._proc.poll() is None:
            self._proc.kill()
            self._proc.wait()
        if self._proc:
            self.returncode = self._proc.returncode
            self._read_stdout()
        if self._xvfb:
            # A server stopped gently removes its lock file and socket for the next one.
            self._xvfb.terminate()
            try:
                self._xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
                self._xvfb.wait()
            self._xvfb = None
        if self._outfile:
            self._outfile.close()
            self._outfile = None
        return False

    def _start_xvfb(self):
        rfd, wfd = os.pipe()
        self._xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", self.screen,
                                       "-nolisten", "tcp"], pass_fds=(wfd,),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        number = b""
        with os.fdopen(rfd, "rb") as r:
            while not number.endswith(b"\n"):
                chunk = r.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())

    def _wait_for_window(self):
        deadline = time.time() + self.timeout
        while time.time() < deadline:
            if self._proc.poll() is not None:
                self._read_stdout()
                error = DisplayLost if "failed to open display" in self.stdout else RuntimeError
                raise error("program exited early with %d:\n%s" % (self._proc.returncode, self.stdout))
            out = subprocess.run(["xdotool", "search", "--name", WINDOW_TITLE_PREFIX], env=self.env,
                                 capture_output=True, text=True).stdout.split()
            if out:
                return out[0]
            time.sleep(0.1)
        raise RuntimeError("no window appeared")

    def _read_stdout(self):
        self._outfile.seek(0)
        self.stdout = self._outfile.read().decode(errors="replace")
        return self.stdout

    def output(self):
        """What the program has printed so far."""
        return self._read_stdout()

    def wait_exit(self, timeout=10.0):
        """Exit status of the program, or None if it is still running after timeout."""
        try:
            self.returncode = self._proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        self._read_stdout()
        return self.returncode

    def running(self):
        return self._proc.poll() is None

    # -- input ------------------------------------------------------------
    def _xdo(self, *args, check=True):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=check,
                              capture_output=True, text=True).stdout

    def title(self):
        return self._xdo("getwindowname", self.window).strip()

    def key(self, name, hold=0.0):
        """Presses a key (xdotool name: a, d, bracketright, space, Escape, Left, Home ...)."""
        if hold > 0:
            self._xdo("keydown", name)
            time.sleep(hold)
            self._xdo("keyup", name)
        else:
            self._xdo("key", name)
        time.sleep(0.1)

    def keydown(self, name):
        self._xdo("keydown", name)

    def keyup(self, name):
        self._xdo("keyup", name)

    def move(self, point):
        self._xdo("mousemove", "--window", self.window, point[0], point[1])

    def click(self, point, button=1):
        self.move(point)
        time.sleep(0.05)
        # Held across a few frames: the panel samples the button state once per frame.
        self._xdo("mousedown", button)
        time.sleep(0.06)
        self._xdo("mouseup", button)
        time.sleep(0.15)

    def drag(self, start, end, button=1, modifiers=(), steps=10, pause=0.03, release=True):
        """Presses at start, moves in steps to end, releases; modifiers like ["shift"].

        With release=False the button (and modifiers) stay down until release_drag()."""
        self.move(start)
        time.sleep(0.05)
        for m in modifiers:
            self._xdo("keydown", m)
        self._xdo("mousedown", button)
        time.sleep(pause)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.move((x, y))
            time.sleep(pause)
        if release:
            self.release_drag(button, modifiers)

    def release_drag(self, button=1, modifiers=()):
        self._xdo("mouseup", button)
        for m in modifiers:
            self._xdo("keyup", m)
        time.sleep(0.1)

    def wheel(self, point, up=True, clicks=1):
        self.move(point)
        for _ in range(clicks):
            self._xdo("click", 4 if up else 5)
        time.sleep(0.15)

    # -- output -----------------------------------------------------------
    def wait_frames(self, seconds=0.5):
        time.sleep(seconds)

    def geometry(self):
        """(x, y, width, height) of the window on the screen."""
        values = dict(line.split("=", 1) for line in
                      self._xdo("getwindowgeometry", "--shell", self.window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self):
        # Grabbing the window itself loses its last row and column; crop the screen instead.
        x, y, w, h = self.geometry()
        raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                              "+repage", "-depth", "8", "ppm:-"], env=self.env, capture_output=True, check=True).stdout
        return Image.from_ppm(raw)


def require_tools():
    missing = [t for t in ("Xvfb", "xdotool", "import") if shutil.which(t) is None]
    if missing:
        raise RuntimeError("missing tools: " + ", ".join(missing))


# -- what the program draws ----------------------------------------------------

VIEWPORT = (0, 0, 440, 480)  # the drawing area left of the 200-pixel panel at 640 x 480
TEXT_COLOUR = (230, 153, 153)  # DrawString's (0.9, 0.6, 0.6)
TITLE_BAND = (0, 2, 440, 19)  # the scene name, baseline at row 15


def near(colour, reference, tolerance=4):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, reference))


def is_text(r, g, b):
    return near((r, g, b), TEXT_COLOUR)


def text_mask(image, box):
    """Positions of text-coloured pixels in box, so text can be compared whatever is drawn behind it."""
    x0, y0, x1, y1 = box
    return frozenset((x, y) for y in range(y0, y1) for x in range(x0, x1) if is_text(*image.pixel(x, y)))


def registry_names():
    """Scene names in registry order, read from the registry source."""
    import re
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(root, "app", "scene_registry.cpp")) as f:
        return re.findall(r'\{\s*"([^"]+)"\s*,', f.read())


def _bluish(pixel):
    r, g, b = pixel
    return b > r + 20 and pixel != (255, 255, 255)


class PanelLayout:
    """Where the panel's controls are, found from a screenshot (the panel's layout grows with the registry).

    Scanning the panel's left column top to bottom gives, as runs of framed rows: the scene list (tall),
    the three spinner fields, the fourteen check boxes, then the two rows of buttons."""

    COLUMN = 458
    CHECKBOXES = ["Sleep", "Warm Starting", "Time of Impact", "Sub-Stepping", "Shapes", "Joints", "AABBs",
                  "Contact Points", "Contact Normals", "Contact Impulses", "Friction Impulses",
                  "Center of Masses", "Statistics", "Profile"]

    def __init__(self, image):
        runs, start = [], None
        for y in range(image.height + 1):
            inside = y < image.height and sum(image.pixel(self.COLUMN, y)) > 60
            if inside and start is None:
                start = y
            elif not inside and start is not None:
                runs.append((start, y))
                start = None
        self.list_box = next((a, b) for a, b in runs if b - a > 20)
        boxes, buttons = [], []
        for a, b in runs:
            if b - a > 20 or b - a < 10:
                continue
            mid = (a + b) // 2
            if not _bluish(image.pixel(490, mid)):
                boxes.append((self.COLUMN, mid))
            elif _bluish(image.pixel(600, mid)):
                buttons.append(mid)
        self.checkboxes = dict(zip(self.CHECKBOXES, boxes))
        self.button_rows = buttons

    def scene_row(self, index, count):
        top, bottom = self.list_box
        row = (bottom - top - 6) / count
        return (560, int(top + row * (index + 0.5)))

    def quit_button(self):
        # Restart and Quit share the last row; Quit is on the right.
        return (585, self.button_rows[-1])

    def checkbox(self, label):
        return self.checkboxes[label]


def select_scene(app, name):
    """Switches scenes by clicking the name's row in the panel's list."""
    names = registry_names()
    layout = PanelLayout(app.screenshot())
    app.click(layout.scene_row(names.index(name), len(names)))
    app.move((220, 470))  # off the panel, so nothing stays hovered
    app.wait_frames(0.3)


def transformed_match(before, after, transform, predicate, box, radius=1):
    """Fraction of the pixels of `before` in box satisfying predicate that reappear in `after`
    (within radius pixels) at transform(x, y)."""
    x0, y0, x1, y1 = box
    total = found = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            if not predicate(*before.pixel(x, y)):
                continue
            tx, ty = transform(x, y)
            tx, ty = int(round(tx)), int(round(ty))
            if not (radius <= tx < after.width - radius and radius <= ty < after.height - radius):
                continue
            total += 1
            if any(predicate(*after.pixel(tx + dx, ty + dy))
                   for dx in range(-radius, radius + 1) for dy in range(-radius, radius + 1)):
                found += 1
    return found / total if total else 0.0
