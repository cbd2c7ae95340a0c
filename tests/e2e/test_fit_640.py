"""At the default 640 x 480 what the panel says fits inside it: every control and label whole and in
view, the selected scene's sentence under the list, and the Files section's feedback, which shows
in a place kept for it, so that no control moves under the pointer."""

import os
import tempfile
import unittest

from e2e import App, PanelLayout, near, runs, select_scene, registry_names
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


# Every control of the panel that has a label, as the panel reports them.
PANEL_LABELS = ["Tests", "Vel Iters", "Pos Iters", "Hertz", "Sleep", "Warm Starting", "Time of Impact",
                "Sub-Stepping", "Draw"] + PanelLayout.CHECKBOXES[4:] + ["Pause", "Single Step", "Restart",
                                                                         "Quit", "Files", "Body"]
FILES_LABELS = ["Save world", "Screenshot", "Save recording", "Load", "Reload file on save"]
BLOCK = """{"gravity": {"x": 0, "y": -10}, "body": [{"type": 0, "position": {"x": 0, "y": 0},
  "fixture": [{"polygon": {"vertices": {"x": [-5, 5, 5, -5], "y": [-1, -1, 1, 1]}}}]}]}"""


def middle(rect):
    return (int((rect[0] + rect[2]) / 2), int((rect[1] + rect[3]) / 2))


def open_files(app):
    app.click(middle(app.panel_report().item("Files")))
    app.move((220, 300))
    app.wait_frames(18)
    return app.panel_report()


class PanelLabelsTest(unittest.TestCase):
    def test_every_label_is_whole_and_in_view(self):
        # With the scene list as the registry has it, and with one more row for a scene file.
        with tempfile.TemporaryDirectory() as cwd:
            with open(os.path.join(cwd, "block.json"), "w") as f:
                f.write(BLOCK)
            for args in ([], ["block.json"]):
                with self.subTest(args=args), App(args=args, cwd=cwd, panel_report=True) as app:
                    self.assertEqual(app.geometry()[2:], (640, 480))
                    report = app.panel_report()
                    labels = [label for label, _, _ in report.items]
                    for label in PANEL_LABELS + registry_names():
                        self.assertIn(label, labels)
                    self.assertEqual(report.cut_items(), [])
                    # Opened, the Files section scrolls into view, every one of its labels whole.
                    report = open_files(app)
                    cut = report.cut_items()
                    for label in FILES_LABELS:
                        self.assertIn(label, [name for name, _, _ in report.items])
                        self.assertNotIn(label, cut)

    def test_a_second_click_at_the_same_place_presses_the_same_button(self):
        with tempfile.TemporaryDirectory() as cwd, App(cwd=cwd, panel_report=True) as app:
            before = open_files(app)
            save = middle(before.item("Save world"))
            app.click(save)
            app.move((220, 300))
            app.wait_frames(18)
            self.assertTrue(os.path.exists(os.path.join(cwd, "world-1.json")))
            # "Wrote world-1.json" shows, and no control has moved for it.
            after = app.panel_report()
            self.assertEqual(after.items, before.items)
            app.click(save)
            app.move((220, 300))
            app.wait_frames(18)
            self.assertEqual(sorted(os.listdir(cwd)), ["world-1.json", "world-2.json"])


class GeometryTest(unittest.TestCase):
    def test_the_window_is_640_by_480_unless_geometry_says_otherwise(self):
        for args, size in [((), (640, 480)), (("-geometry", "1280x780"), (1280, 780)),
                           (("-geometry", "800x600+10+20"), (800, 600))]:
            with self.subTest(args=args), App(args=args, screen="1600x1000x24") as app:
                self.assertEqual(app.geometry()[2:], size)


if __name__ == "__main__":
    unittest.main()
