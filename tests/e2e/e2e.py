"""Drives the real program in a real X window, for window tests.

Each test gets its own Xvfb server, so tests can run in parallel and never
share focus or pointer state.

    from e2e import App, Image
    with App() as app:                      # program from $DEMO_PROGRAM, cwd from $DEMO_ASSETS
        app.wait_frames(30)                 # let the scene run 30 frames, counted by the program
        before = app.screenshot()           # Image of the window (640 x 480 by default)
        app.key("d", hold_frames=60)        # press, hold for 60 frames, release
        app.key("bracketright")             # xdotool key names
        app.drag((300, 200), (350, 150))    # left drag; modifiers=["shift"], button=3
        app.wheel((300, 200), up=True)
        app.click((600, 100))
        after = app.screenshot()
        assert before.differs(after, box=(0, 0, 440, 480))
        app.key("Escape"); assert app.wait_exit() == 0
    app.stdout  # everything the program printed

Every input returns once the program has drawn a few frames after it (SETTLE_FRAMES), so it has
noticed the input and a screenshot shows a frame drawn since. The program counts its frames itself
(DEMO_FRAME_REPORT); waits are in frames, with a time limit only against a program that stopped.

Run a test file as `python3 test_x.py` with DEMO_PROGRAM set (ctest does that).
"""

import os
import shutil
import subprocess
import tempfile
import time

WINDOW_TITLE_PREFIX = "Box2D Version"
TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "import": "imagemagick"}

# After an input event: the frame being drawn may have missed it, the next one sees it, and the one
# after that has put the next one on the screen.
NOTICE_FRAMES = 2
SETTLE_FRAMES = 3
# A wait gives up only when the program draws fewer than this many frames a second: it has stopped.
SLOWEST_FRAMES_PER_SECOND = 2.0
POLL_SECONDS = 0.005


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

    def right_edge(self, predicate, box=None):
        """Largest x of the pixels satisfying predicate, or None."""
        x0, y0, x1, y1 = self._box(box)
        edge = None
        for y in range(y0, y1):
            for x in range(x0, x1):
                i = 3 * (y * self.width + x)
                if predicate(self.data[i], self.data[i + 1], self.data[i + 2]):
                    edge = x if edge is None else max(edge, x)
        return edge

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height))
            f.write(self.data)


class FrameReport:
    """Reads the program's frame report ("frame N scene-name" lines) as it grows."""

    def __init__(self, path):
        self._file = open(path, "rb")
        self._partial = b""
        self.frame = 0
        self.scene = None

    def poll(self):
        chunk = self._file.read()
        if chunk:
            lines = (self._partial + chunk).split(b"\n")
            self._partial = lines.pop()
            for line in lines:
                _, number, scene = line.decode(errors="replace").split(" ", 2)
                self.frame, self.scene = int(number), scene
        return self.frame

    def close(self):
        self._file.close()


class DisplayLost(RuntimeError):
    """The program could not connect to the server started for it."""


def _find_program():
    program = os.environ.get("DEMO_PROGRAM")
    if not program:
        raise RuntimeError("DEMO_PROGRAM is not set")
    return program


class App:
    """The program under its own Xvfb server."""

    def __init__(self, args=(), cwd=None, program=None, screen="1024x768x24", timeout=60.0,
                 panel_report=False):
        self.program = program or _find_program()
        self.panel_report_asked = panel_report
        self.args = list(args)
        self.cwd = cwd or os.environ.get("DEMO_ASSETS") or os.getcwd()
        self.screen = screen
        self.timeout = timeout
        self.stdout = ""
        self.returncode = None
        self._xvfb = None
        self._proc = None
        self._outfile = None
        self._report_dir = None
        self._report = None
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
        require_tools()
        self._start_xvfb()
        self._outfile = tempfile.TemporaryFile()
        self._report_dir = tempfile.TemporaryDirectory()
        report_path = os.path.join(self._report_dir.name, "frames")
        open(report_path, "wb").close()
        self._report = FrameReport(report_path)
        self.env["DEMO_FRAME_REPORT"] = report_path
        self._panel_report_path = os.path.join(self._report_dir.name, "panel")
        if self.panel_report_asked:
            self.env["DEMO_PANEL_REPORT"] = self._panel_report_path
        self._proc = subprocess.Popen([self.program] + self.args, cwd=self.cwd, env=self.env,
                                      stdout=self._outfile, stderr=subprocess.STDOUT,
                                      stdin=subprocess.DEVNULL)
        self.window = self._wait_for_window()
        # Without a window manager the window lands at (-1, -1), one pixel off the screen.
        self._xdo("windowmove", "--sync", self.window, 0, 0, check=False)
        self._xdo("windowfocus", "--sync", self.window, check=False)
        # The panel sizes itself over its first frames.
        self.wait_frames(10)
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
        if self._report:
            self._report.close()
            self._report = None
        if self._report_dir:
            self._report_dir.cleanup()
            self._report_dir = None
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
        # A limit only: the loop ends as soon as the window is there.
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
            time.sleep(0.05)
        raise RuntimeError("no window appeared")

    def _read_stdout(self):
        self._outfile.seek(0)
        self.stdout = self._outfile.read().decode(errors="replace")
        return self.stdout

    def output(self):
        """What the program has printed so far."""
        return self._read_stdout()

    def wait_exit(self, timeout=30.0):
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

    # xdotool closes its display connection before it exits, which waits until the server has
    # handled its requests: when a call returns, the event is on its way to the program.
    def key(self, name, hold_frames=0):
        """Presses a key (xdotool name: a, d, bracketright, space, Escape, Left, Home ...), held down
        for hold_frames frames if given."""
        if hold_frames > 0:
            self.keydown(name)
            self._settle(hold_frames)
            self.keyup(name)
        else:
            self._xdo("key", name)
            self._settle(SETTLE_FRAMES)

    def keydown(self, name):
        """Presses a key and returns once a frame has seen it down."""
        self._xdo("keydown", name)
        self._settle(NOTICE_FRAMES)

    def keyup(self, name):
        self._xdo("keyup", name)
        self._settle(SETTLE_FRAMES)

    def move(self, point):
        self._xdo("mousemove", "--window", self.window, point[0], point[1])
        # The panel decides hovering from where the pointer was at the start of a frame.
        self._settle(SETTLE_FRAMES)

    def click(self, point, button=1):
        self.move(point)
        # Down for at least one frame: the panel samples the button state once per frame.
        self._xdo("mousedown", button)
        self._settle(NOTICE_FRAMES)
        self._xdo("mouseup", button)
        self._settle(SETTLE_FRAMES)

    def drag(self, start, end, button=1, modifiers=(), steps=10, step_frames=2, release=True):
        """Presses at start, moves in steps to end (step_frames frames each), releases; modifiers
        like ["shift"].

        With release=False the button (and modifiers) stay down until release_drag()."""
        self.move(start)
        for m in modifiers:
            self._xdo("keydown", m)
        self._xdo("mousedown", button)
        self._settle(step_frames)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self._xdo("mousemove", "--window", self.window, x, y)
            self._settle(step_frames)
        if release:
            self.release_drag(button, modifiers)

    def release_drag(self, button=1, modifiers=(), then_key=None):
        """Releases the button and modifiers; then_key is pressed in the same instant (one xdotool
        call), so that the program sees it with the release, p pausing on the frame of the release."""
        command = ["mouseup", button]
        for m in modifiers:
            command += ["keyup", m]
        if then_key:
            command += ["key", "--delay", 0, then_key]
        self._xdo(*command)
        self._settle(SETTLE_FRAMES)

    def wheel(self, point, up=True, clicks=1):
        self.move(point)
        for _ in range(clicks):
            self._xdo("click", 4 if up else 5)
        self._settle(SETTLE_FRAMES)

    # -- frames -----------------------------------------------------------
    def frame(self):
        """Number of frames the program has drawn so far."""
        return self._report.poll()

    def scene(self):
        """Name of the scene the program drew last."""
        self._report.poll()
        return self._report.scene

    def _settle(self, frames):
        # After an input the program may rightly have quit (Escape, Quit): the test checks that.
        self.wait_for_frame(self.frame() + frames, exit_ok=True)

    def wait_frames(self, frames=SETTLE_FRAMES):
        """Waits until the program has drawn `frames` more frames; answers the frame number reached."""
        return self.wait_for_frame(self.frame() + frames)

    def wait_for_frame(self, target, exit_ok=False):
        """Waits until the program has drawn frame `target`; answers the frame number reached.
        A program that exits first fails the wait unless exit_ok."""
        start = self.frame()
        limit = 10.0 + max(0, target - start) / SLOWEST_FRAMES_PER_SECOND
        deadline = time.time() + limit
        while True:
            reached = self.frame()
            if reached >= target:
                return reached
            if self._proc.poll() is not None:
                if exit_ok:
                    return reached
                raise AssertionError("the program exited with %d at frame %d, waiting for frame %d:\n%s"
                                     % (self._proc.returncode, reached, target, self._read_stdout()))
            if time.time() > deadline:
                raise AssertionError("the program drew frames %d to %d of %d in %.0f s: it has stopped"
                                     % (start, reached, target, limit))
            time.sleep(POLL_SECONDS)

    def watch(self, frames, condition):
        """Calls condition() again and again until it answers something true or `frames` frames have
        been drawn since the start; answers the last answer."""
        end = self.frame() + frames
        while True:
            result = condition()
            if result or self.frame() >= end:
                return result
            self.wait_frames(1)

    def wait_for_picture(self, condition, frames=600):
        """The first screenshot for which condition holds, or None when none did within `frames`
        frames (about ten seconds at the timer's rate: a bound on waiting, never what is tested)."""
        def attempt():
            shot = self.screenshot()
            return shot if condition(shot) else None
        return self.watch(frames, attempt)

    # -- output -----------------------------------------------------------
    def panel_report(self):
        """What the panel reported of its last frame (App(panel_report=True)): a PanelReport."""
        with open(self._panel_report_path) as f:
            return PanelReport(f.read())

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


class PanelReport:
    """The panel's own account of a frame: `visible` (x0, y0, x1, y1), the window pixels its
    content shows in; `items`, (label, (x0, y0, x1, y1), needed) of each labelled control, where
    `needed` is the width its label takes; `problems` and `notices`, the lines of the message
    boxes in their order."""

    def __init__(self, text):
        self.visible, self.items, self.problems, self.notices = None, [], [], []
        for line in text.splitlines():
            fields = line.split("\t")
            if fields[0] == "visible":
                self.visible = tuple(float(v) for v in fields[1:5])
            elif fields[0] == "item":
                self.items.append((fields[1], tuple(float(v) for v in fields[2:6]), float(fields[6])))
            elif fields[0] in ("problem", "notice"):
                (self.problems if fields[0] == "problem" else self.notices).append(fields[1])

    def item(self, label):
        """The rectangle of the first item with this label."""
        return next(rect for name, rect, _ in self.items if name == label)

    def cut_items(self):
        """Labels of the items not wholly in view, or whose label is wider than the item."""
        x0, y0, x1, y1 = self.visible
        cut = []
        for label, (a, b, c, d), needed in self.items:
            inside = a >= x0 - 0.5 and c <= x1 + 0.5 and b >= y0 - 0.5 and d <= y1 + 0.5
            if not inside or needed > c - a + 0.5:
                cut.append(label)
        return cut


def require_tools():
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        raise RuntimeError("the window tests need %s: install them with apt-get install %s (scripts/install-deps.sh does)"
                           % (", ".join(missing), " ".join(sorted({TOOLS[t] for t in missing}))))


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


def runs(shot, x, y0, predicate, shortest=0):
    """Vertical runs (top, bottom) of pixels in column x below y0 that satisfy predicate, at least
    `shortest` pixels long."""
    found, start = [], None
    for y in range(y0, shot.height + 1):
        inside = y < shot.height and predicate(shot.pixel(x, y))
        if inside and start is None:
            start = y
        elif not inside and start is not None:
            if y - start >= shortest:
                found.append((start, y))
            start = None
    return found


def grey(pixel):
    """The panel's section headers."""
    r, g, b = pixel
    return abs(r - g) < 6 and abs(g - b) < 6 and 60 < r < 130


def bluish(pixel):
    """The panel's buttons and fields."""
    return _bluish(pixel)


def click_files_header(app, park):
    """Clicks the "Files" header below the panel's last row of buttons, then moves the pointer to
    park (off the panel, so nothing stays hovered); answers the header's rows (top, bottom)."""
    shot = app.screenshot()
    last_buttons = PanelLayout(shot).button_rows[-1]
    headers = runs(shot, 620, last_buttons + 8, grey, shortest=10)
    if not headers:
        # A longer scene list pushes the header below the window: scroll the panel to it.
        app.wheel((540, last_buttons), up=False, clicks=5)
        shot = app.screenshot()
        headers = runs(shot, 620, PanelLayout(shot).button_rows[-1] + 8, grey, shortest=10)
    header = headers[0]
    app.click((500, (header[0] + header[1]) // 2))
    app.move(park)
    return header


def control_rows(shot, below):
    """Rows (top, bottom) of the panel's buttons and fields below pixel row `below`, found near
    column 620 (a few columns either way, where a label's letters cover it)."""
    found, start = [], None
    for y in range(below, shot.height + 1):
        inside = y < shot.height and _bluish_near(shot, 620, y, reach=8)
        if inside and start is None:
            start = y
        elif not inside and start is not None:
            if y - start >= 10:
                found.append((start, y))
            start = None
    return found


def registry_names():
    """Scene names in registry order, read from the registry source."""
    import scene_rows
    return [name for name, _, _ in scene_rows.registry_rows()]


def _bluish(pixel):
    r, g, b = pixel
    return b > r + 20 and pixel != (255, 255, 255)


def _bluish_near(image, x, y, reach=6):
    """Whether a pixel a few columns either side of (x, y) is bluish: a button's label may cover x."""
    return any(_bluish(image.pixel(x + dx, y)) for dx in range(-reach, reach + 1))


def _boxes_right_of(image, x0, y):
    """Middle columns of the further check boxes on the row whose first box's frame is at (x0, y)."""
    frame = image.pixel(x0, y)
    found, start = [], None
    for x in range(x0 + 20, image.width - 8):
        inside = near(image.pixel(x, y), frame, 2) and image.pixel(x, y) != (14, 14, 14)
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            if x - start >= 8:
                found.append((start + x) // 2)
            start = None
    return found


class PanelLayout:
    """Where the panel's controls are, found from a screenshot (the panel's layout grows with the registry).

    Scanning the panel's left column top to bottom gives, as runs of framed rows: the scene list (tall),
    the three spinner fields, the rows of the fourteen check boxes (read left to right: short
    neighbours share a row), then the two rows of buttons."""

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
            if not _bluish_near(image, 490, mid):
                # A check box row; short neighbours share it, the second box further right.
                boxes.append((self.COLUMN, mid))
                boxes += [(x, mid) for x in _boxes_right_of(image, self.COLUMN, a + 1)]
            elif _bluish_near(image, 600, mid):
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
    # The switch happens at the end of the frame that saw the click; the next one draws the scene.
    app.wait_frames(SETTLE_FRAMES)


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
