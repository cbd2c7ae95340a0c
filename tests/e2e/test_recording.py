"""--record writes a run as it is played with real keys and mouse; --check replays it without a
window and finds every stored hash equal; --replay plays it in the window to the same verdict."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from e2e import App, PanelLayout, click_files_header, control_rows
from test_files import HEIGHT

# In the default view the platformer's room fills the left of the window; these points are in it.
ROOM_LEFT = (120, 300)
ROOM_MIDDLE = (250, 200)


def check(path, *extra):
    command = [os.environ["DEMO_PROGRAM"], "--check", path] + list(extra)
    if shutil.which("xvfb-run"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24"] + command
    return subprocess.run(command, capture_output=True, text=True, timeout=120, cwd=os.environ["DEMO_ASSETS"])


class RecordingTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "run.rec")

    def tearDown(self):
        self.folder.cleanup()

    def record_a_run(self):
        with App(["--record", self.path]) as app:
            app.key("d", hold_frames=40)
            app.key("w")
            app.key("space")
            app.drag(ROOM_MIDDLE, ROOM_LEFT, modifiers=["shift"])
            app.drag(ROOM_LEFT, ROOM_MIDDLE)
            app.key("p")
            app.key("p")
            app.key("r")
            app.key("d", hold_frames=10)
            # The panel's Restart, whose click is taken inside a frame, after its step.
            app.click((490, PanelLayout(app.screenshot()).button_rows[-1]))
            app.key("d", hold_frames=10)
            # A panel edit, made while the panel draws, after the frame's step: it acts from the
            # next frame on, and the recording holds it there.
            app.click(PanelLayout(app.screenshot()).checkbox("Warm Starting"))
            app.move(ROOM_MIDDLE)
            app.key("d", hold_frames=10)
            app.key("bracketright")
            app.wait_frames(20)
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)
        with open(self.path) as f:
            return f.read()

    def test_a_recorded_run_checks_and_replays_to_the_same_hashes(self):
        text = self.record_a_run()
        self.assertTrue(text.startswith("dovran-demos recording 1\n"))
        self.assertIn("\nscene One-way walls demo\n", text)
        for line in (r"\d+ key-down 100\n", r"\d+ key-up 100\n", r"\d+ key-down 119\n", r"\d+ bomb\n",
                     r"\d+ mouse-down \S+ \S+ 1\n", r"\d+ mouse-down \S+ \S+ 0\n", r"\d+ mouse-move \S+ \S+\n",
                     r"\d+ mouse-up \S+ \S+\n", r"\d+ set pause 1\n", r"\d+ set pause 0\n", r"\d+ restart\n(.|\n)*\d+ restart\n",
                     r"\d+ set selection 1\n", r"\d+ set enableWarmStarting 0\n", r"\d+ hash [0-9a-f]{16}\n", r"end \d+\n$"):
            self.assertRegex(text, line)
        frames = int(re.search(r"end (\d+)\n$", text).group(1))

        result = check(self.path)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("every stored hash matches (%d frames" % frames, result.stdout)

        with App(["--replay", self.path], panel_report=True) as app:
            app.wait_for_frame(frames + 5)
            self.assertEqual(app.scene(), "One-way walls")
            self.assertIn("every stored hash matches (%d frames" % frames, app.output())
            # The verdict shows as one, apart from the box of problems.
            report = app.panel_report()
            self.assertEqual(report.problems, [])
            self.assertTrue(any("every stored hash matches" in line for line in report.notices), report.notices)

        # One changed hash is found, and named by its frame.
        hashes = re.findall(r"\n(\d+) hash ([0-9a-f]{16})\n", text)
        frame, value = hashes[len(hashes) // 2]
        changed = ("0" if value[0] != "0" else "1") + value[1:]
        with open(self.path, "w") as f:
            f.write(text.replace("%s hash %s" % (frame, value), "%s hash %s" % (frame, changed)))
        result = check(self.path)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("frame %s differs from the recording" % frame, result.stdout)

    def test_the_panel_saves_the_run_so_far_as_a_recording(self):
        with tempfile.TemporaryDirectory() as cwd, App(cwd=cwd) as app:
            app._xdo("windowsize", "--sync", app.window, 640, HEIGHT)
            app.wait_frames(10)
            app.key("d", hold_frames=30)
            app.key("space")
            header = click_files_header(app, (220, HEIGHT - 10))
            rows = control_rows(app.screenshot(), header[1])
            # At the left of the row between "Save world" and "Screenshot" above and "Load" below.
            app.click((490, (rows[1][0] + rows[1][1]) // 2))
            app.wait_frames(30)
            saved = os.path.join(cwd, "recording-1.rec")
            with open(saved) as f:
                text = f.read()
            self.assertRegex(text, r"\d+ key-down 100\n")
            self.assertRegex(text, r"\d+ bomb\n")
            self.assertRegex(text, r"end \d+\n$")
            result = check(saved)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn("every stored hash matches", result.stdout)

    def test_a_recording_of_another_build_is_played_and_its_difference_named(self):
        golden = os.path.join(os.environ["DEMO_ASSETS"], "..", "tests", "data", "replays", "top_down_car.rec")
        with open(golden) as f:
            text = f.read()
        text = re.sub(r"\nbuild [^\n]*\n", "\nbuild dovran-demos-0.1 box2d-2.3.0\n", text)
        with open(self.path, "w") as f:
            f.write(text)
        result = check(self.path)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("was recorded by dovran-demos-0.1 box2d-2.3.0; this is dovran-demos-", result.stdout)
        # A build that steps differently: its hashes are not this one's.
        with open(self.path, "w") as f:
            f.write(re.sub(r"\n(\d+) hash [0-9a-f]{16}\n", lambda m: "\n%s hash %016x\n" % (m.group(1), int(m.group(1))),
                           text))
        result = check(self.path)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("frame 10 differs from the recording", result.stdout)
        # A scene this build lacks.
        with open(self.path, "w") as f:
            f.write(text.replace("\nscene Top-down car\n", "\nscene Moon buggy\n"))
        result = check(self.path)
        self.assertEqual(result.returncode, 2)
        self.assertIn('the recorded scene "Moon buggy" is not one of this program\'s', result.stderr)

    def test_a_damaged_recording_is_named_with_its_line(self):
        with open(self.path, "w") as f:
            f.write("dovran-demos recording 1\nscene Trajectories\nevents\n12 mouse-down 1 nan 0\n")
        result = check(self.path)
        self.assertEqual(result.returncode, 2)
        self.assertIn("%s:4: bad 'mouse-down' line" % self.path, result.stderr)
        no_display = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        result = subprocess.run([os.environ["DEMO_PROGRAM"], "--check", os.path.join(
            os.environ["DEMO_ASSETS"], "..", "tests", "data", "replays", "trajectories.rec")], capture_output=True,
            text=True, timeout=20, env=no_display)
        # No display is needed: the check starts no window.
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("every stored hash matches", result.stdout)
        missing = os.path.join(self.folder.name, "missing.rec")
        result = subprocess.run([os.environ["DEMO_PROGRAM"], "--replay", missing], capture_output=True, text=True,
                                timeout=20)
        self.assertEqual(result.returncode, 2)
        self.assertIn(missing + ": No such file", result.stderr)
