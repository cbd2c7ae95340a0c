#!/usr/bin/env python3
"""Seeded random X events against the real program, to find any input that kills it or poisons its world.

Each seed gives one fixed sequence of events: keys tapped, held (with the server's auto-repeat),
pressed in bursts and released out of order; drags with every button and modifier combination; wheel
bursts of thousands of clicks; panel clicks and spinner holds; resizes to extremes; bursts of scene
switches and restarts; bombs. The events depend only on the seed and the panel's layout, never on
what the program shows, and each is logged as the xdotool actions it sends (one JSON line per event),
so that a failure can be replayed from its log. The run fails, naming the seed and the event, when
the program dies, prints a sanitizer report, stops drawing frames, or reports a non-finite world.

    random_x_driver.py --seeds 1 2 3 --events 120     a fixed amount of work (the test command)
    random_x_driver.py --seeds 7 8 --minutes 20        as long as asked (scripts/random-driver.sh)
    random_x_driver.py --replay LOG [--upto K]         the logged events again, up to event K

The program is $DEMO_PROGRAM, run in a scratch folder holding a copy of $DEMO_ASSETS (so that saves
and screenshots from random panel clicks land there), with DEMO_CHECK_FINITE set so that it reports a
world that is no longer finite on standard output.
"""

import argparse
import json
import os
import random
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from e2e import App  # noqa: E402

# What the program prints when something went wrong: the sanitizers' reports, and a world that is
# no longer finite (the input check's line, or the step guard's message).
FAILURE_OUTPUT = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                            r"SUMMARY: \w+Sanitizer|non-finite|not finite", re.IGNORECASE)
# A program that has not drawn for this long has stopped: even the sanitizer build under load draws
# many frames a second, and a burst of thousands of events is handled in well under that.
HANG_SECONDS = 45.0

# Keys. Escape and whatever arrives as its byte (Ctrl+[ and Ctrl+3) would quit the program: none is sent.
SCENE_KEYS = list("adwqesmfzxrp") + ["space", "bracketleft", "bracketright"]
OTHER_KEYS = (list("bcghijklnotuvy0123456789") +
              ["A", "D", "W", "Q", "S", "M", "F", "P", "Z", "comma", "period", "slash", "minus", "equal",
               "semicolon", "apostrophe", "grave", "backslash", "braceleft", "braceright",
               "ctrl+a", "ctrl+d", "ctrl+r", "ctrl+p", "alt+a", "alt+w", "ctrl+z", "Return", "BackSpace"])
SPECIAL_KEYS = ["Left", "Right", "Up", "Down", "Home", "End", "Tab", "F1", "F2", "F5", "F12", "Page_Up",
                "Page_Down", "Insert", "Delete"]
HOLD_KEYS = ["a", "d", "w", "s", "q", "e", "m", "z", "x", "space", "bracketright", "r", "Left", "Up", "p"]
BURST_KEYS = ["a", "s", "q", "z", "x", "bracketright", "bracketleft", "r", "space", "d", "w"]
MODIFIERS = ["shift", "ctrl", "alt"]
SIZES_W = [1, 2, 50, 199, 200, 201, 320, 640, 1024, 3000]
SIZES_H = [1, 2, 30, 480, 768, 2000]

PANEL_WIDTH = 200
# The spinners' step buttons, from the right edge and the top, measured from the first frame; these
# are the panel's at 640 x 480 if measuring finds nothing.
DEFAULT_STEP_BUTTONS = [(-120, 130), (-102, 130), (-120, 146), (-102, 146), (-120, 162), (-102, 162)]


def bluish(pixel):
    r, g, b = pixel
    return b > r + 20 and pixel != (255, 255, 255)


def step_buttons(shot):
    """Centres of the spinners' − and + buttons: rows where both are bluish with a gap between them."""
    w = shot.width
    minus, gap, plus = w - 120, w - 111, w - 102
    rows, start = [], None
    for y in range(shot.height + 1):
        inside = (y < shot.height and bluish(shot.pixel(minus, y)) and bluish(shot.pixel(plus, y)) and
                  not bluish(shot.pixel(gap, y)))
        if inside and start is None:
            start = y
        elif not inside and start is not None:
            if y - start >= 8:
                rows.append((start + y) // 2)
            start = None
    if len(rows) < 2:
        return DEFAULT_STEP_BUTTONS
    return [(dx, y) for y in rows for dx in (-120, -102)]


class Generator:
    """The seed's events, each a description and the xdotool actions that make it."""

    def __init__(self, seed, buttons):
        self.rng = random.Random(seed)
        self.buttons = buttons
        self.width, self.height = 640, 480
        self.held = []
        kinds = [(self.taps, 18), (self.specials, 8), (self.hold, 8), (self.press_and_keep, 4),
                 (self.release_out_of_order, 4), (self.key_burst, 4), (self.drag, 14), (self.bomb_drag, 6),
                 (self.space_bombs, 3), (self.wheel_burst, 8), (self.wheel_out_then_drag, 3),
                 (self.panel_click, 7), (self.spinner_hold, 4), (self.resize, 4), (self.restore, 3),
                 (self.switch_burst, 5), (self.restart_burst, 3), (self.pause, 2), (self.idle, 3)]
        self.kinds = [k for k, _ in kinds]
        self.weights = [w for _, w in kinds]

    def next(self):
        actions = []
        # Keys kept down from earlier events come up now and then, in any order.
        if self.held and self.rng.random() < 0.4:
            actions.append(["keyup", self.held.pop(self.rng.randrange(len(self.held)))])
        kind = self.rng.choices(self.kinds, self.weights)[0]
        what, more = kind()
        return what, actions + more

    def release_all(self):
        actions = [["keyup", k] for k in self.held]
        self.held = []
        return actions

    # -- where -------------------------------------------------------------
    def view_point(self):
        r = self.rng.random()
        if r < 0.85:
            return [self.rng.randrange(max(1, self.width - PANEL_WIDTH)), self.rng.randrange(self.height)]
        if r < 0.95:  # anywhere on the window, the panel included
            return [self.rng.randrange(self.width), self.rng.randrange(self.height)]
        return [self.rng.randint(-300, self.width + 300), self.rng.randint(-300, self.height + 300)]

    def panel_point(self):
        return [self.rng.randint(max(0, self.width - PANEL_WIDTH), self.width - 1), self.rng.randrange(self.height)]

    def path(self, start, end, steps):
        return [["move", start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps]
                for i in range(1, steps + 1)]

    def pick_key(self):
        pool = SCENE_KEYS if self.rng.random() < 0.6 else OTHER_KEYS
        return self.rng.choice(pool)

    # -- events ------------------------------------------------------------
    def taps(self):
        keys = [self.pick_key() for _ in range(self.rng.randint(1, 6))]
        return "tap " + " ".join(keys), [["key", keys, self.rng.choice([0, 5, 30])]]

    def specials(self):
        keys = [self.rng.choice(SPECIAL_KEYS) for _ in range(self.rng.randint(1, 8))]
        return "special " + " ".join(keys), [["key", keys, self.rng.choice([0, 10])]]

    def hold(self):
        key = self.rng.choice(HOLD_KEYS)
        seconds = round(self.rng.uniform(0.1, 1.8), 2)
        return "hold %s %.2fs" % (key, seconds), [["keydown", key], ["sleep", seconds], ["keyup", key]]

    def press_and_keep(self):
        # Not Ctrl: held across events it would make a later [ or 3 arrive as Escape's byte.
        key = self.rng.choice(HOLD_KEYS[:10] + ["shift", "alt"])
        if key in self.held:
            return "keep %s (already down)" % key, []
        self.held.append(key)
        return "keep %s down" % key, [["keydown", key]]

    def release_out_of_order(self):
        keys = self.rng.sample(["a", "d", "w", "s", "q", "e"], 3)
        order = self.rng.sample(keys, 3)
        stray = self.rng.choice(["k", "x", "m", "Left"])
        actions = [["keydown", k] for k in keys] + [["sleep", 0.05]] + [["keyup", k] for k in order]
        actions.append(["keyup", stray])  # a release whose press nobody saw
        return "press %s release %s then %s" % ("".join(keys), "".join(order), stray), actions

    def key_burst(self):
        key = self.rng.choice(BURST_KEYS)
        n = self.rng.choice([10, 50, 200, 1000, 2500])
        return "burst %d x %s" % (n, key), [["repeat", key, n, 1]]

    def drag(self, button=None, modifiers=None):
        button = button or self.rng.choice([1, 1, 1, 2, 3, 3])
        if modifiers is None:
            modifiers = [m for m in MODIFIERS if self.rng.random() < 0.3]
        start, end = self.view_point(), self.view_point()
        steps = self.rng.randint(1, 15)
        actions = [["move"] + start] + [["keydown", m] for m in modifiers] + [["down", button]]
        actions += self.path(start, end, steps)
        if self.rng.random() < 0.3:
            actions.append(["sleep", round(self.rng.uniform(0.1, 1.0), 2)])  # hold the drag a while
        actions += [["up", button]] + [["keyup", m] for m in reversed(modifiers)]
        name = "+".join(modifiers + ["button%d" % button])
        return "drag %s %s to %s in %d" % (name, start, end, steps), actions

    def bomb_drag(self):
        what, actions = self.drag(button=1, modifiers=["shift"])
        return "bomb " + what, actions

    def space_bombs(self):
        n = self.rng.randint(1, 30)
        return "space x %d" % n, [["repeat", "space", n, self.rng.choice([1, 20])]]

    def wheel_burst(self):
        clicks = self.rng.choice([1, 5, 50, 400, 1000, 3000])
        up = self.rng.random() < 0.5
        point = self.view_point() if self.rng.random() < 0.85 else self.panel_point()
        return "wheel %s x %d at %s" % ("in" if up else "out", clicks, point), [
            ["move"] + point, ["click", 4 if up else 5, clicks, 0]]

    def wheel_out_then_drag(self):
        clicks = self.rng.choice([600, 1500, 3000])
        point = self.view_point()
        what, actions = self.drag(button=1, modifiers=self.rng.choice([[], ["shift"], ["ctrl"]]))
        return "wheel out x %d, then %s" % (clicks, what), [["move"] + point, ["click", 5, clicks, 0]] + actions

    def panel_click(self):
        point = self.panel_point()
        return "panel click %s" % point, [["move"] + point, ["down", 1], ["sleep", 0.06], ["up", 1]]

    def spinner_hold(self):
        dx, y = self.rng.choice(self.buttons)
        point = [self.width + dx, y]
        seconds = round(self.rng.uniform(0.2, 2.5), 2)
        return "spinner hold %s %.2fs" % (point, seconds), [["move"] + point, ["down", 1], ["sleep", seconds],
                                                             ["up", 1]]

    def resize(self):
        self.width, self.height = self.rng.choice(SIZES_W), self.rng.choice(SIZES_H)
        return "resize %dx%d" % (self.width, self.height), [["size", self.width, self.height]]

    def restore(self):
        self.width, self.height = 640, 480
        return "restore 640x480, Home", [["size", 640, 480], ["key", ["Home"], 0]]

    def switch_burst(self):
        n = self.rng.randint(1, 40)
        keys = [self.rng.choice(["bracketleft", "bracketright"]) for _ in range(n)]
        return "switch %s" % "".join("[" if k == "bracketleft" else "]" for k in keys), [
            ["key", keys, self.rng.choice([0, 5, 40])]]

    def restart_burst(self):
        n = self.rng.randint(1, 30)
        return "restart x %d" % n, [["repeat", "r", n, self.rng.choice([0, 10])]]

    def pause(self):
        return "pause toggle", [["key", ["p"], 0]]

    def idle(self):
        seconds = round(self.rng.uniform(0.2, 2.0), 2)
        return "run %.2fs" % seconds, [["sleep", seconds]]


class Failure(Exception):
    pass


class Driver:
    """Runs events against one program at a time, checking it after every event."""

    def __init__(self, log, scratch):
        self.log = log
        self.scratch = scratch
        self.app = None
        self.seen = 0
        self.frames = None
        self.recent = []
        self.quits = 0
        self.since_press = 0

    # -- the program -------------------------------------------------------
    def start(self):
        os.environ["DEMO_CHECK_FINITE"] = "1"
        program, args = program_command()
        self.app = App(args=args, program=program, cwd=self.scratch, timeout=90.0).__enter__()
        self.seen = 0
        self.frames = self.frames_drawn()
        return self.app

    def stop(self):
        if self.app:
            self.app.__exit__(None, None, None)
            self.app = None

    def frames_drawn(self):
        """How far the program has got: the write calls it made, almost all of them to the X server
        for each frame it swaps. A program that stops drawing stops writing."""
        try:
            with open("/proc/%d/io" % self.app._proc.pid) as f:
                return int(re.search(r"syscw: (\d+)", f.read()).group(1))
        except (OSError, AttributeError):
            return None

    # -- actions -----------------------------------------------------------
    def perform(self, action):
        app, kind, args = self.app, action[0], action[1:]
        if kind == "key":
            keys, delay = args
            app._xdo("key", "--delay", delay, *keys, check=False)
        elif kind == "repeat":
            key, n, delay = args
            app._xdo("key", "--repeat", n, "--delay", delay, key, check=False)
        elif kind in ("keydown", "keyup"):
            app._xdo(kind, args[0], check=False)
        elif kind == "move":
            app._xdo("mousemove", "--window", app.window, args[0], args[1], check=False)
        elif kind in ("down", "up"):
            app._xdo("mouse" + kind, args[0], check=False)
        elif kind == "click":
            button, n, delay = args
            app._xdo("click", "--repeat", n, "--delay", delay, button, check=False)
        elif kind == "size":
            app._xdo("windowsize", app.window, args[0], args[1], check=False)
        elif kind == "sleep":
            time.sleep(args[0])
        else:
            raise ValueError("unknown action %r" % (action,))

    # -- checks ------------------------------------------------------------
    def check(self, label, may_quit):
        app = self.app
        if not app.running():
            code = app.wait_exit(30)
            out = app.output()
            if code == 0 and may_quit and not FAILURE_OUTPUT.search(out):
                # The panel's Quit button: a clean end, and a fresh start for the next event.
                self.quits += 1
                self.stop()
                self.start()
                return
            raise Failure("%s: the program ended with status %s\n%s" % (label, code, tail(out)))
        out = app.output()
        bad = FAILURE_OUTPUT.search(out, self.seen)
        if bad:
            raise Failure("%s: the program reported %r\n%s" % (label, bad.group(0), tail(out[bad.start():])))
        self.seen = max(self.seen, len(out) - 200)
        deadline = time.time() + HANG_SECONDS
        while True:
            frames = self.frames_drawn()
            if frames is None or self.frames is None or frames > self.frames:
                self.frames = frames
                return
            if time.time() > deadline:
                raise Failure("%s: the program stopped drawing frames for %.0f s" % (label, HANG_SECONDS))
            if not app.running():
                return self.check(label, may_quit)
            time.sleep(0.02)

    def run_event(self, label, what, actions):
        self.log.write(json.dumps({"event": label, "what": what, "actions": actions}) + "\n")
        self.log.flush()
        self.recent = (self.recent + ["%s: %s" % (label, what)])[-8:]
        for action in actions:
            self.perform(action)
        # The panel's Quit button ends the program a moment after the click: a clean end within a few
        # events of a press is that.
        self.since_press = 0 if any(a[0] == "down" for a in actions) else self.since_press + 1
        self.check("%s (%s)" % (label, what), may_quit=self.since_press <= 3)

    def finish(self, label):
        """Escape: the program must end with status 0 and no report, leaks included."""
        code = None
        self.perform(["size", 640, 480])
        for attempt in range(3):
            # A panel text field being edited takes the first Escape; a click in the view ends that.
            if attempt:
                self.perform(["move", 10, 10])
                self.perform(["click", 1, 1, 0])
            self.perform(["key", ["Escape"], 0])
            code = self.app.wait_exit(60 if attempt == 2 else 10)
            if code is not None:
                break
        out = self.app.output()
        bad = FAILURE_OUTPUT.search(out)
        if code != 0 or bad:
            raise Failure("%s: at the end, status %s%s\n%s" % (label, code, ", %r" % bad.group(0) if bad else "",
                                                               tail(out)))
        self.stop()


_PRELOAD = os.environ.pop("LD_PRELOAD", None)


def program_command():
    """The program, with the library preload the sanitizer run asks for given to it alone: every
    xdotool call would otherwise load the GL driver too, several times slower."""
    program = os.environ.get("DEMO_PROGRAM")
    if not program:
        raise RuntimeError("DEMO_PROGRAM is not set")
    if _PRELOAD:
        return "/usr/bin/env", ["LD_PRELOAD=" + _PRELOAD, program]
    return program, []


def tail(text, lines=40):
    return "\n".join(text.splitlines()[-lines:])


def scratch_folder():
    folder = tempfile.mkdtemp(prefix="random-driver-")
    assets = os.environ.get("DEMO_ASSETS")
    if assets and os.path.isdir(assets):
        for name in os.listdir(assets):
            if name.endswith(".json"):
                shutil.copy(os.path.join(assets, name), folder)
    return folder


def run_seed(seed, events, seconds, log_dir):
    """Events of one seed until the count or the time is reached; answers (events, seconds)."""
    scratch = scratch_folder()
    log_path = os.path.join(log_dir, "random-driver-seed-%d.log" % seed)
    started = time.time()
    count = 0
    with open(log_path, "w") as log:
        driver = Driver(log, scratch)
        try:
            app = driver.start()
            generator = Generator(seed, step_buttons(app.screenshot()))
            log.write(json.dumps({"seed": seed, "buttons": generator.buttons}) + "\n")
            while (events is None or count < events) and (seconds is None or time.time() - started < seconds):
                count += 1
                what, actions = generator.next()
                driver.run_event("seed %d event %d" % (seed, count), what, actions)
            for action in generator.release_all():
                driver.perform(action)
            driver.finish("seed %d after event %d" % (seed, count))
        except Failure as failure:
            raise Failure("%s\nlast events:\n  %s\nlog: %s (replay with --replay)" % (
                failure, "\n  ".join(driver.recent), log_path))
        finally:
            driver.stop()
            shutil.rmtree(scratch, ignore_errors=True)
    return count, time.time() - started, driver.quits


def replay(log_path, upto):
    scratch = scratch_folder()
    with open(log_path) as f, open(os.devnull, "w") as sink:
        lines = [json.loads(line) for line in f if line.strip()]
        driver = Driver(sink, scratch)
        try:
            driver.start()
            for entry in lines:
                if "actions" not in entry:
                    continue
                driver.run_event(entry["event"], entry["what"], entry["actions"])
                if upto and entry["event"].endswith(" event %d" % upto):
                    break
            driver.finish("replay end")
        finally:
            driver.stop()
            shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seeds", type=int, nargs="+", default=[1])
    parser.add_argument("--events", type=int, help="events per seed")
    parser.add_argument("--minutes", type=float, help="minutes per seed")
    parser.add_argument("--log-dir", default=tempfile.gettempdir())
    parser.add_argument("--replay", help="a log written by an earlier run")
    parser.add_argument("--upto", type=int, help="with --replay: stop after this event")
    args = parser.parse_args()
    if args.replay:
        try:
            replay(args.replay, args.upto)
        except Failure as failure:
            print("FAIL " + str(failure))
            return 1
        print("replay ran clean")
        return 0
    if args.events is None and args.minutes is None:
        args.events = 200
    os.makedirs(args.log_dir, exist_ok=True)
    total_events = total_seconds = 0
    failed = []
    for seed in args.seeds:
        # Every seed runs, so that one failure does not hide another.
        try:
            n, seconds, quits = run_seed(seed, args.events, args.minutes and args.minutes * 60, args.log_dir)
        except Failure as failure:
            print("FAIL " + str(failure))
            failed.append(seed)
            continue
        finally:
            sys.stdout.flush()
        total_events += n
        total_seconds += seconds
        print("seed %d: %d events in %.1f min clean (%d quits by the panel)" % (seed, n, seconds / 60, quits))
    if failed:
        print("failed seeds: %s" % " ".join(map(str, failed)))
        return 1
    print("all clean: %d events in %.1f min" % (total_events, total_seconds / 60))
    return 0


if __name__ == "__main__":
    sys.exit(main())
