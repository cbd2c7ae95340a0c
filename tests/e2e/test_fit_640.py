"""At the default 640 x 480 what the panel says fits inside it: the selected scene's sentence under
the list, and the Files section's feedback, which the panel scrolls into view."""

import os
import tempfile
import unittest

from e2e import App, PanelLayout, near, runs, select_scene
from test_messages import files_rows, files_rows_now


def bright(pixel):
    return sum(pixel) > 600


class FitTest(unittest.TestCase):
    def test_the_scene_sentence_sits_under_the_list_and_follows_the_selection(self):
        with App() as app:
            shot = app.screenshot()
            top, bottom = PanelLayout(shot).list_box
            ground = [(a, b) for a, b in runs(shot, 630, bottom, lambda p: near(p, (56, 56, 56), 3))
                      if b - a >= 30]
            self.assertTrue(ground and ground[0][0] - bottom <= 3, "no sentence box under the list")
            box = (446, ground[0][0], 634, ground[0][1])
            first = shot.count(lambda r, g, b: r + g + b > 400, box)
            self.assertGreater(first, 100)
            select_scene(app, "Conveyor belts")
            other = app.screenshot()
            self.assertTrue(other.differs(shot, box=box, min_pixels=100))

    def test_files_feedback_shows_inside_the_panel(self):
        with tempfile.TemporaryDirectory() as cwd, App(cwd=cwd) as app:
            geometry = app.geometry()
            self.assertEqual(geometry[2:], (640, 480))
            rows = files_rows(app)
            # The section scrolled into view: its three rows are on the screen.
            self.assertEqual(len(rows), 3)
            self.assertLess(rows[-1][1], 480)
            save = (rows[0][0] + rows[0][1]) // 2
            app.click((490, save))
            app.move((220, 300))
            app.wait_frames(18)
            self.assertTrue(os.path.exists(os.path.join(cwd, "world-1.json")))
            shot = app.screenshot()
            rows = files_rows_now(shot)
            self.assertEqual(len(rows), 3)
            self.assertLess(rows[-1][1], 480)
            # "Wrote world-1.json" between the buttons and the path field.
            status = (446, rows[1][1] + 1, 634, rows[2][0] - 1)
            self.assertGreater(status[3] - status[1], 8)
            self.assertGreater(shot.count(lambda r, g, b: bright((r, g, b)), status), 40)


class GeometryTest(unittest.TestCase):
    def test_the_window_is_640_by_480_unless_geometry_says_otherwise(self):
        for args, size in [((), (640, 480)), (("-geometry", "1280x780"), (1280, 780)),
                           (("-geometry", "800x600+10+20"), (800, 600))]:
            with self.subTest(args=args), App(args=args, screen="1600x1000x24") as app:
                self.assertEqual(app.geometry()[2:], size)


if __name__ == "__main__":
    unittest.main()
