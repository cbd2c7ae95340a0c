"""While paused, , steps back one world step and . forward one, with real key presses: the picture
goes back, as many presses forward bring back the very picture of the newest frame, a held key
repeats, and playing on from an earlier frame drops the frames after it, so that the recording of
the run still checks to every stored hash."""

import os
import tempfile
import unittest

from e2e import App
from test_recording import check

# The world's part of the window at the default size, left of the panel and below the text.
WORLD = (0, 120, 440, 480)


class StepBackTest(unittest.TestCase):
    def test_back_forward_held_and_playing_on(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "run.rec")
            with App(["--record", path]) as app:
                # Paused while the player runs and a bomb falls, so that every step moves something.
                app.keydown("d")
                app.wait_frames(30)
                app._xdo("key", "--delay", 0, "space", "p")
                app.keyup("d")
                newest = app.screenshot()
                self.assertFalse(app.screenshot().differs(newest), "a paused frame draws the same")

                for _ in range(5):
                    app.key("comma")
                back = app.screenshot()
                self.assertTrue(back.differs(newest, WORLD), "five steps back show an earlier world")
                for _ in range(5):
                    app.key("period")
                self.assertFalse(app.screenshot().differs(newest), "five steps forward are the newest frame")

                # Held, the key repeats: the world goes further back than five presses took it.
                app.key("comma", hold_frames=150)
                held = app.screenshot()
                self.assertTrue(held.differs(newest, WORLD))
                self.assertTrue(held.differs(back, WORLD))

                # Playing on from here drops the frames after it; the run goes on from this world.
                app.key("p")
                app.wait_frames(30)
                app.key("Escape")
                self.assertEqual(app.wait_exit(), 0)

            result = check(path)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn("every stored hash matches", result.stdout)


if __name__ == "__main__":
    unittest.main()
