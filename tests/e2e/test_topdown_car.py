"""The top-down car: holding w drives the car up the track, the view follows it, and the
"Speed:" line shows a rising speed."""

import tempfile
import unittest

from e2e import App, VIEWPORT, is_text, select_scene

# Help lines start at row 30 under the scene name; the speed line is the second one.
SPEED_BAND = (0, 35, 440, 48)
# The world below the text rows.
WORLD = (0, 52, 440, 480)


def wall_pixels(r, g, b):
    # Static bodies (the track's walls) are drawn in green.
    return g > 150 and g > r + 50 and g > b + 50


def car_pixels(r, g, b):
    # The awake car is drawn in a light red; the resting barrels are grey.
    return r > 100 and r > g + 25 and r > b + 25 and not is_text(r, g, b)


def mask(image, predicate, box):
    x0, y0, x1, y1 = box
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1) if predicate(*image.pixel(x, y))}


def text_right_edge(image, box):
    """Right-most text pixel in box: the speed's digits grow to the right as it rises."""
    return image.right_edge(is_text, box)


class TopdownCarTest(unittest.TestCase):
    def test_holding_w_moves_the_view_and_raises_the_speed(self):
        with App() as app:
            select_scene(app, "Top-down car")
            app.wait_frames(60)  # the car assembles and the view settles on it
            before = app.screenshot()
            stopped = text_right_edge(before, SPEED_BAND)
            self.assertIsNotNone(stopped, "no speed line")

            app.keydown("w")
            app.wait_frames(48)
            during = app.screenshot()
            app.keyup("w")

            # "Speed: 0.00" has become a number of two or three digits before the point: at
            # least one more 8-pixel character (the last glyph's own width varies a little).
            moving = text_right_edge(during, SPEED_BAND)
            self.assertIsNotNone(moving)
            self.assertGreaterEqual(moving - stopped, 6)

            # The walls have slid across the screen while the car stayed in view.
            walls_before = mask(before, wall_pixels, WORLD)
            walls_during = mask(during, wall_pixels, WORLD)
            self.assertGreater(len(walls_before), 200)
            kept = len(walls_before & walls_during) / len(walls_before)
            self.assertLess(kept, 0.5)
            self.assertGreater(len(mask(during, car_pixels, VIEWPORT)), 100)
            self.assertNotIn("Could not open", app.output())

    def test_without_a_track_it_reports_the_missing_track_and_runs_the_car_alone(self):
        with tempfile.TemporaryDirectory() as elsewhere:
            # A data folder without racetrack.json.
            with App(args=["--data", elsewhere], cwd=elsewhere) as app:
                select_scene(app, "Top-down car")
                app.wait_frames(30)
                self.assertIn("Could not open file %s/racetrack.json for reading\n" % elsewhere, app.output())
                # No walls on the empty field, but the car is there.
                shot = app.screenshot()
                self.assertEqual(len(mask(shot, wall_pixels, WORLD)), 0)
                self.assertGreater(len(mask(shot, car_pixels, VIEWPORT)), 100)
                app.key("Escape")
                self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
