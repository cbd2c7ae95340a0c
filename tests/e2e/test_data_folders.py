"""The program finds its track wherever it is started (beside the executable in the build tree,
in share/ once installed), --data and DOVRAN_DEMOS_DATA override that, and relative paths on
the command line mean what they mean in the folder the program was started from."""

import contextlib
import os
import shutil
import subprocess
import tempfile
import unittest

from e2e import App, PanelLayout, select_scene
from test_messages import BLOCK, message_pixels
from test_topdown_car import WORLD, mask, wall_pixels

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@contextlib.contextmanager
def environment(**values):
    saved = {k: os.environ.get(k) for k in values}
    os.environ.update(values)
    try:
        yield
    finally:
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v


class DataFolderTest(unittest.TestCase):
    def assert_track_shown(self, app):
        select_scene(app, "Top-down car")
        app.wait_frames(30)
        shot = app.screenshot()
        self.assertGreater(len(mask(shot, wall_pixels, WORLD)), 200)
        self.assertEqual(message_pixels(shot), 0)
        self.assertNotIn("Could not open", app.output())

    def assert_track_missing(self, app, folder):
        select_scene(app, "Top-down car")
        app.wait_frames(30)
        shot = app.screenshot()
        self.assertEqual(len(mask(shot, wall_pixels, WORLD)), 0)
        self.assertGreater(message_pixels(shot), 2000)
        # The console keeps the reader's message; the window says where the track was looked for.
        self.assertIn("Could not open file %s/racetrack.json for reading" % folder, app.output())

    def test_a_missing_track_is_printed_once(self):
        # Stepping back builds the scene again out of sight, several times; only the shown one prints.
        with tempfile.TemporaryDirectory() as empty, App(args=["--data", empty], cwd=empty) as app:
            select_scene(app, "Top-down car")
            app.wait_frames(200)
            app.key("p")
            app.wait_frames(100)
            app.key("r")
            app.wait_frames(60)
            said = "Could not open file %s for reading" % os.path.join(empty, "racetrack.json")
            self.assertEqual(app.output().count(said), 2, app.output())

    def test_started_from_another_folder_it_finds_the_track_beside_itself(self):
        with tempfile.TemporaryDirectory() as elsewhere, App(cwd=elsewhere) as app:
            self.assert_track_shown(app)

    def test_installed_it_finds_the_track_under_share(self):
        build = os.path.dirname(os.path.dirname(os.environ["DEMO_PROGRAM"]))
        with tempfile.TemporaryDirectory() as prefix, tempfile.TemporaryDirectory() as elsewhere:
            subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, capture_output=True)
            program = os.path.join(prefix, "bin", "dovran-demos")
            with App(program=program, cwd=elsewhere) as app:
                self.assert_track_shown(app)

    def test_data_flag_and_environment_variable_override_the_search(self):
        with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as data:
            shutil.copy(os.path.join(ROOT, "assets", "racetrack.json"), data)
            with App(args=["--data", empty], cwd=data) as app:
                self.assert_track_missing(app, empty)
            with environment(DOVRAN_DEMOS_DATA=empty), App(cwd=data) as app:
                self.assert_track_missing(app, empty)
            # The flag wins over the variable.
            with environment(DOVRAN_DEMOS_DATA=empty), App(args=["--data", data], cwd=empty) as app:
                self.assert_track_shown(app)

    def test_a_relative_scene_file_path_is_read_from_the_starting_folder(self):
        with tempfile.TemporaryDirectory() as home:
            os.mkdir(os.path.join(home, "levels"))
            with open(os.path.join(home, "levels", "block.json"), "w") as f:
                f.write(BLOCK)
            with App(cwd=home) as plain:
                rows_without = PanelLayout(plain.screenshot()).list_box
            with App(args=["levels/block.json"], cwd=home) as app:
                self.assertNotIn("Could not", app.output())
                self.assertEqual(message_pixels(app.screenshot()), 0)
                # One more row in the scene list.
                rows = PanelLayout(app.screenshot()).list_box
                self.assertGreater(rows[1] - rows[0], rows_without[1] - rows_without[0])


if __name__ == "__main__":
    unittest.main()
