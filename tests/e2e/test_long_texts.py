"""No text stops the program: messages of 18,000 characters (a long bad hex value, a long
duplicate key) and names as long show shortened in the window, wherever they come from (the
command line, the Files panel's Load, a watched save, a replay), while standard output has the
whole text. The documents are in tests/data/long-texts."""

import os
import shutil
import tempfile
import unittest

from e2e import VIEWPORT, App
from test_messages import load_from_panel, message_pixels

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(ROOT, "tests", "data", "long-texts")
GOOD = '{"gravity": {"x": 0, "y": -10}, "body": [{"type": 0}]}\n'

# Each document and what standard output holds in full after opening it.
MESSAGES = [
    ("long_bad_hex.json", 'body[0].angularVelocity: "' + "G" * 18000 + '" is not eight hex digits'),
    ("long_duplicate_key.json", 'Duplicate key "' + "k" * 18000 + '"'),
]


def outline(r, g, b):
    return r > 200 and g > 200 and b < 80


class LongTextTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.cwd = self.folder.name
        for name in os.listdir(CORPUS):
            shutil.copy(os.path.join(CORPUS, name), self.cwd)

    def tearDown(self):
        self.folder.cleanup()

    def start(self, args):
        app = App(args=args, cwd=self.cwd).__enter__()
        self.addCleanup(app.__exit__, None, None, None)
        return app

    def assert_shown_and_still_running(self, app, whole):
        shown = app.wait_for_picture(lambda s: message_pixels(s) > 2000, frames=120)
        self.assertIsNotNone(shown, "no message box")
        self.assertIn(whole, app.output())
        # Many more frames drawn with the box up: the program runs on.
        app.wait_frames(60)
        self.assertTrue(app.running())
        app.key("Return")
        app.wait_frames(12)
        self.assertEqual(message_pixels(app.screenshot()), 0)
        app.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_on_the_command_line(self):
        for name, whole in MESSAGES:
            with self.subTest(name):
                self.assert_shown_and_still_running(self.start([name]), whole)

    def test_from_the_files_panel(self):
        for name, whole in MESSAGES:
            with self.subTest(name):
                app = self.start([])
                load_from_panel(app, name)
                self.assert_shown_and_still_running(app, whole)

    def test_in_a_watched_save(self):
        level = os.path.join(self.cwd, "level.json")
        with open(level, "w") as f:
            f.write(GOOD)
        app = self.start([level])
        app.wait_frames(30)
        shutil.copy(os.path.join(self.cwd, "long_bad_hex.json"), level)
        self.assert_shown_and_still_running(app, MESSAGES[0][1])

    def test_in_a_replay_of_a_recording_that_holds_the_document(self):
        app = self.start(["--replay", "long_bad_hex_in_a_recording.rec"])
        self.assert_shown_and_still_running(app, MESSAGES[0][1])

    def test_long_names_in_the_body_section(self):
        app = self.start(["long_names.json"])
        app.wait_frames(30)
        # The body rests in the middle of the view.
        app.click((220, 240), button=2)
        app.move((220, 470))
        selected = app.wait_for_picture(lambda s: s.count(outline, VIEWPORT) > 10)
        self.assertIsNotNone(selected, "the body was not selected")
        self.assertIn("caf\u00e9 " * 3000, app.output())
        app.wait_frames(60)
        self.assertTrue(app.running())
        app.key("Escape")
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
