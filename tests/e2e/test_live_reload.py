"""A scene file shown by the program is read again when it is saved, without r and without
moving the view; a save that does not load keeps the last good world and says why. A recording
of the run holds what each save read: it checks, replays and steps back without the file."""

import json
import os
import re
import tempfile
import unittest

from e2e import App, bluish, runs
from test_recording import check
from test_files import HEIGHT, open_files_section

# The drawing area below the text lines and above the message box.
WORLD_BOX = (0, 60, 440, 390)
MESSAGE_BOX = (0, 300, 440, 480)


def level(block_x, ground_x=0):
    """A static 20 m block and a small marker block, both well inside the view."""
    def box(name, x, y, half):
        return {"name": name, "type": 0, "position": {"x": x, "y": y},
                "fixture": [{"polygon": {"vertices": {"x": [-half, half, half, -half],
                                                      "y": [-half, -half, half, half]}}}]}
    # Every world switch given: one left out is warned about in the Files section.
    return json.dumps({"autoClearForces": True, "allowSleep": False, "warmStarting": False,
                       "continuousPhysics": False, "gravity": {"x": 0, "y": -10},
                       "body": [box("block", block_x, 20, 5), box("anchor", ground_x, 0, 1)]})


def falling(crate_x):
    """A crate falling from 20 m onto a static floor, so that every step moves something."""
    return json.dumps({"autoClearForces": True, "allowSleep": False, "warmStarting": True,
                       "continuousPhysics": True, "gravity": {"x": 0, "y": -10}, "body": [
                           {"name": "floor", "type": 0, "position": {"x": 0, "y": 0},
                            "fixture": [{"polygon": {"vertices": {"x": [-12, 12, 12, -12],
                                                                  "y": [-1, -1, 1, 1]}}}]},
                           {"name": "crate", "type": 2, "awake": True, "position": {"x": crate_x, "y": 20},
                            "fixture": [{"density": 1, "polygon": {"vertices": {"x": [-2, 2, 2, -2],
                                                                                "y": [-2, -2, 2, 2]}}}]}]})


def lit(r, g, b):
    return r + g + b > 40


def message_red(r, g, b):
    return r > 100 and g < 60 and b < 60


def centroid_x(shot):
    c = shot.centroid(lit, WORLD_BOX)
    return c[0] if c else None


def save_by_rename(path, text):
    fresh = path + ".tmp"
    with open(fresh, "w") as f:
        f.write(text)
    os.replace(fresh, path)


def save_in_place(path, text):
    with open(path, "w") as f:
        f.write(text)


class LiveReloadTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "level.json")
        save_in_place(self.path, level(0))

    def tearDown(self):
        self.folder.cleanup()

    def start(self, height=480):
        app = App(args=[self.path], cwd=self.folder.name).__enter__()
        self.addCleanup(app.__exit__, None, None, None)
        if height != 480:
            app._xdo("windowsize", "--sync", app.window, 640, height)
        app.wait_frames(30)
        return app

    def test_saves_by_rename_and_in_place_show_without_moving_the_view(self):
        app = self.start()
        start = centroid_x(app.screenshot())
        self.assertIsNotNone(start)
        # 8 m to the right is about 77 pixels at the default zoom if the view stays where it was;
        # centred on the new world again, the block would move by only 19.
        save_by_rename(self.path, level(8))
        moved = app.wait_for_picture(lambda s: centroid_x(s) is not None and centroid_x(s) > start + 55)
        self.assertIsNotNone(moved, "a save by rename did not show")
        self.assertIn("Reloaded " + self.path, app.output())
        right = centroid_x(moved)

        save_in_place(self.path, level(-8))
        back = app.wait_for_picture(lambda s: centroid_x(s) is not None and centroid_x(s) < right - 110)
        self.assertIsNotNone(back, "a save in place did not show")
        self.assertTrue(app.running())
        app.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_a_bad_save_keeps_the_last_good_world_and_shows_why_until_a_good_one(self):
        app = self.start()
        before = app.screenshot()
        self.assertEqual(before.count(message_red, MESSAGE_BOX), 0)
        save_in_place(self.path, '{"body": [{"type": "dynamic"}]}')
        shown = app.wait_for_picture(lambda s: s.count(message_red, MESSAGE_BOX) > 500)
        self.assertIsNotNone(shown, "no message for a bad save")
        self.assertIn("body[0].type: expected an integer, found a string", app.output())
        # The old world still runs: the same blocks in the same places.
        self.assertLess(before.diff_count(shown, WORLD_BOX), 50)

        save_by_rename(self.path, level(8))
        good = app.wait_for_picture(lambda s: s.count(message_red, MESSAGE_BOX) == 0)
        self.assertIsNotNone(good, "the message stayed after a good save")
        self.assertGreater(centroid_x(good), centroid_x(before) + 25)
        app.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_each_sentence_of_the_message_of_a_bad_save_has_a_line_of_its_own(self):
        app = App(args=[self.path], cwd=self.folder.name, panel_report=True).__enter__()
        self.addCleanup(app.__exit__, None, None, None)
        app.wait_frames(30)
        # The reader's message ends on its last words, without a full stop.
        save_in_place(self.path, '{"body": [}')
        self.assertTrue(app.watch(120, lambda: app.panel_report().problems), "no message for a bad save")
        lines = app.panel_report().problems
        self.assertIn("The last version that loaded keeps running.", lines)
        for line in lines:
            self.assertNotRegex(line, r"[.!?] [A-Z]", "two sentences on one line")

    def test_a_save_while_stepped_back_shows_at_once_and_stays_paused(self):
        save_in_place(self.path, falling(0))
        app = App(args=[self.path], cwd=self.folder.name).__enter__()
        self.addCleanup(app.__exit__, None, None, None)
        app.wait_frames(40)
        app.key("p")
        newest = app.screenshot()
        for _ in range(10):
            app.key("comma")
        stepped = app.screenshot()
        self.assertTrue(stepped.differs(newest, WORLD_BOX), "not stepped back")
        # A bad save: the message box at once, the earlier frame still shown.
        save_in_place(self.path, '{"body": [}')
        shown = app.wait_for_picture(lambda s: s.count(message_red, MESSAGE_BOX) > 500, frames=120)
        self.assertIsNotNone(shown, "no message for a bad save while stepped back")
        self.assertLess(stepped.diff_count(shown, WORLD_BOX), 50)
        # A good one: its world at once, from its start, and still paused.
        save_by_rename(self.path, falling(8))
        start = centroid_x(stepped)
        moved = app.wait_for_picture(lambda s: centroid_x(s) is not None and centroid_x(s) > start + 25,
                                     frames=120)
        self.assertIsNotNone(moved, "a good save while stepped back did not show")
        self.assertIn("Reloaded " + self.path, app.output())
        self.assertEqual(moved.count(message_red, MESSAGE_BOX), 0)
        app.wait_frames(30)
        self.assertFalse(app.screenshot().differs(moved, WORLD_BOX), "play resumed")
        app.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_the_files_switch_turns_watching_off_and_on_again_shows_the_save_made_meanwhile(self):
        app = self.start(height=HEIGHT)
        buttons = open_files_section(app)
        # Below the two buttons and the path field (its hint text breaks it up in this column),
        # the switch is the one square box.
        rows = [(a + b) // 2 for a, b in runs(app.screenshot(), 452, buttons + 8, bluish) if b - a >= 10]
        switch = (452, rows[-1])
        app.click(switch)
        app.move((220, HEIGHT - 10))
        before = app.screenshot()
        save_by_rename(self.path, level(8))
        app.wait_frames(90)
        self.assertNotIn("Reloaded", app.output())
        self.assertLess(before.diff_count(app.screenshot(), WORLD_BOX), 50)

        app.click(switch)
        app.move((220, HEIGHT - 10))
        moved = app.wait_for_picture(lambda s: centroid_x(s) > centroid_x(before) + 55)
        self.assertIsNotNone(moved, "the save made while the switch was off did not show")
        app.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_a_recording_holds_the_saves_and_plays_them_back_without_the_file(self):
        record = os.path.join(self.folder.name, "run.rec")
        with App(args=["--record", record, self.path], cwd=self.folder.name) as app:
            app.wait_frames(30)
            start = centroid_x(app.screenshot())
            save_by_rename(self.path, level(8))
            moved = app.wait_for_picture(lambda s: centroid_x(s) is not None and centroid_x(s) > start + 55)
            self.assertIsNotNone(moved, "the save did not show")
            app.wait_frames(20)
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)
        os.remove(self.path)
        with open(record) as f:
            text = f.read()
        self.assertRegex(text, r"\ndocument 1 \d+ level.json\n\|")
        self.assertRegex(text, r"\ndocument 2 \d+ level.json\n(\|.*\n)+\d+ load 2\n\d+ restart\n")
        self.assertNotIn(self.folder.name, text)
        frames = int(re.search(r"end (\d+)\n$", text).group(1))
        result = check(record)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("every stored hash matches (%d frames" % frames, result.stdout)

        # In the window, in a folder without the file: the saved world, and before it, stepping
        # back, the first one. The view is not recorded: the replay centres the saved world, which
        # puts the block right of where it was, and stepping back leaves the view there; End
        # frames the first world as the start did.
        # A scene file named beside the recording has no part in it.
        elsewhere = tempfile.TemporaryDirectory()
        self.addCleanup(elsewhere.cleanup)
        other = os.path.join(elsewhere.name, "level.json")
        save_in_place(other, level(-8))
        with App(["--replay", record, other], cwd=elsewhere.name) as app:
            app.wait_for_frame(frames + 5)
            self.assertIn("ignoring " + other, app.output())
            self.assertIn("every stored hash matches (%d frames" % frames, app.output())
            self.assertGreater(centroid_x(app.screenshot()), start + 10)
            app.key("comma", hold_frames=2 * frames + 60)
            app.key("End")
            first = app.wait_for_picture(lambda s: abs(centroid_x(s) - start) < 4)
            self.assertIsNotNone(first, "stepping back did not reach the world before the save")
            self.assertNotIn("cannot be rebuilt", app.output())


if __name__ == "__main__":
    unittest.main()
