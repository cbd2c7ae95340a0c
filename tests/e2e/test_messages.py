"""Problems are shown in the window, in a red box at the bottom of the drawing area, until
dismissed, and the program keeps running: a bad scene file on the command line or from the
Files panel, and a track file that turns into a directory while the program runs."""

import contextlib
import os
import shutil
import subprocess
import tempfile
import unittest

from e2e import (TITLE_BAND, VIEWPORT, App, click_files_header, control_rows, grey, is_text, near,
                 runs, select_scene)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BROKEN = '{"body": [}'  # the reader names line 1, column 11
BLOCK = """{"gravity": {"x": 0, "y": -10},
  "body": [{"name": "block", "type": 2, "awake": true, "position": {"x": 0, "y": 20},
            "fixture": [{"density": 1, "polygon": {"vertices": {"x": [-3, 3, 3, -3], "y": [-3, -3, 3, 3]}}}]}]}"""


def message_red(r, g, b):
    return r > 100 and g < 50 and b < 50


def message_pixels(shot):
    return shot.count(message_red, VIEWPORT)


def files_rows(app):
    """Opens the Files section; answers the rows (top, bottom) of its controls at the panel's right."""
    click_files_header(app, (220, 300))
    app.wait_frames(18)
    return files_rows_now(app.screenshot())


def files_rows_now(shot):
    # The section may have scrolled the panel: find its header again, then the rows below it.
    header = runs(shot, 620, 0, grey, shortest=10)[-1]
    return control_rows(shot, header[1])


def load_from_panel(app, path):
    rows = files_rows(app)
    load_row = (rows[-1][0] + rows[-1][1]) // 2
    app.click((500, load_row))  # the path field
    app._xdo("type", "--delay", "20", path)
    app.click((620, load_row))  # "Load"
    app.move((220, 300))
    app.wait_frames(30)


@contextlib.contextmanager
def loaded_from_panel(name, text):
    """The program started in a folder holding `name`, after the Files panel loaded it: gives the
    program, the title's text pixels before the load and a screenshot after it."""
    with tempfile.TemporaryDirectory() as cwd:
        with open(os.path.join(cwd, name), "w") as f:
            f.write(text)
        with App(cwd=cwd) as app:
            title = app.screenshot().count(is_text, TITLE_BAND)
            load_from_panel(app, name)
            yield app, title, app.screenshot()


class MessageTest(unittest.TestCase):
    def test_a_bad_path_on_the_command_line_starts_the_first_scene_with_the_message(self):
        with tempfile.TemporaryDirectory() as cwd:
            with App(args=["missing.json"], cwd=cwd) as app:
                shot = app.screenshot()
                self.assertGreater(message_pixels(shot), 2000)
                self.assertIn("Could not open file missing.json for reading", app.output())
                # The first scene runs behind the message: its title is drawn and its world moves.
                self.assertGreater(shot.count(is_text, TITLE_BAND), 60)
                app.wait_frames(30)
                self.assertTrue(app.screenshot().differs(shot, box=(0, 40, 440, 380)))
                # Return dismisses it.
                app.key("Return")
                app.wait_frames(12)
                self.assertEqual(message_pixels(app.screenshot()), 0)
                app.key("Escape")
                self.assertEqual(app.wait_exit(), 0)

    def test_a_document_that_does_not_load_shows_until_the_button_dismisses_it(self):
        with tempfile.TemporaryDirectory() as cwd:
            with open(os.path.join(cwd, "broken.json"), "w") as f:
                f.write(BROKEN)
            with App(args=["broken.json"], cwd=cwd) as app:
                self.assertIn("Failed to parse broken.json\n* Line 1, Column 11", app.output())
                app.wait_frames(60)
                shot = app.screenshot()
                self.assertGreater(message_pixels(shot), 2000)
                # The box's button is its last row, the panel's blue over the box's red.
                button = next((y for y in range(479, 240, -1) if near(shot.pixel(30, y), (106, 71, 111), 12)),
                              None)
                self.assertIsNotNone(button)
                app.click((60, button))
                app.move((220, 100))
                app.wait_frames(12)
                self.assertEqual(message_pixels(app.screenshot()), 0)
                self.assertTrue(app.running())

    def test_strict_load_exits_with_status_one_instead(self):
        with tempfile.TemporaryDirectory() as cwd:
            result = subprocess.run([os.environ["DEMO_PROGRAM"], "--strict-load", "missing.json"], cwd=cwd,
                                    capture_output=True, text=True, timeout=20)
            self.assertEqual(result.returncode, 1)
            self.assertIn("Could not open file missing.json for reading", result.stdout)

    def test_a_failed_load_from_the_files_panel_keeps_the_scene_running(self):
        with loaded_from_panel("broken.json", BROKEN) as (app, title, shot):
            self.assertGreater(message_pixels(shot), 2000)
            self.assertIn("Failed to parse broken.json\n* Line 1, Column 11", app.output())
            # Still the first scene, and still running.
            self.assertEqual(shot.count(is_text, TITLE_BAND), title)
            app.wait_frames(30)
            self.assertTrue(app.screenshot().differs(shot, box=(0, 40, 440, 380)))
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)

    def test_a_file_loaded_from_the_files_panel_becomes_the_running_scene(self):
        with loaded_from_panel("block.json", BLOCK) as (app, before, shot):
            self.assertEqual(message_pixels(shot), 0)
            # "File: block.json" is the title now, and the block falls in the view.
            self.assertNotEqual(shot.count(is_text, TITLE_BAND), before)
            app.wait_frames(30)
            self.assertTrue(app.screenshot().differs(shot, box=(0, 40, 440, 480)))
            self.assertNotIn("Could not", app.output())

    def test_a_track_file_that_becomes_a_directory_shows_the_message_on_restart(self):
        with tempfile.TemporaryDirectory() as data:
            track = os.path.join(data, "racetrack.json")
            shutil.copy(os.path.join(ROOT, "assets", "racetrack.json"), track)
            with App(args=["--data", data], cwd=data) as app:
                select_scene(app, "Top-down car")
                app.wait_frames(30)
                self.assertEqual(message_pixels(app.screenshot()), 0)
                os.remove(track)
                os.mkdir(track)
                for restart in ("r", "r"):
                    app.key(restart)
                    app.wait_frames(30)
                    self.assertTrue(app.running())
                    self.assertGreater(message_pixels(app.screenshot()), 2000)
                # Still answering: the scene list switches, and Escape quits cleanly.
                app.key("bracketright")
                app.wait_frames(18)
                self.assertTrue(app.running())
                app.key("Escape")
                self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
