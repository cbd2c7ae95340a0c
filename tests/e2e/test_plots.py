"""The panel's "Plots" section, collapsed at the start, below "Files" and "Body": opened, it shows
the running scene's plots and the frame's cost moving, and "Save plot data" writes plots-N.csv."""

import csv
import os
import tempfile
import unittest

from e2e import App, PanelLayout, bluish, grey, runs

HEIGHT = 600  # tall enough that the sections below "Quit" are on the screen
PARK = (220, HEIGHT - 10)
PLOT_COLUMN = 447  # inside the frames left of where plots draw: the frame padding


def open_plots_section(app):
    """Clicks the third section header below the last button row; answers the rows of the framed
    controls (the button, then the plots) the section shows."""
    shot = app.screenshot()
    last_buttons = PanelLayout(shot).button_rows[-1]
    headers = runs(shot, 620, last_buttons + 8, grey, shortest=10)
    assert len(headers) == 3, headers  # Files, Body, Plots
    top, bottom = headers[2]
    app.click((500, (top + bottom) // 2))
    app.move(PARK)
    app.wait_frames(10)
    # Opened, the panel scrolls to show as much of the section as it can.
    shot = app.screenshot()
    header = runs(shot, 620, 0, grey, shortest=10)[-1]
    return runs(shot, PLOT_COLUMN, header[1], bluish, shortest=8)


class PlotsSectionTest(unittest.TestCase):
    def test_the_open_section_plots_live_and_saves_csv_without_overwriting(self):
        with tempfile.TemporaryDirectory() as cwd, App(cwd=cwd) as app:
            app._xdo("windowsize", "--sync", app.window, 640, HEIGHT)
            app.wait_frames(10)
            rows = open_plots_section(app)
            # The button, then the platformer's three plots and at least three of the frame cost's.
            self.assertGreaterEqual(len(rows), 7, rows)
            button = rows[0]
            self.assertLess(button[1] - button[0], 20)
            plots = rows[1:]
            self.assertTrue(all(b - a >= 25 for a, b in plots), plots)

            # The frame cost is measured anew every frame: its plots move.
            cost = (440, plots[3][0], 640, plots[-1][1])
            before = app.screenshot()
            app.wait_frames(30)
            self.assertTrue(app.screenshot().differs(before, cost))

            # The player's run shows in its vertical speed, the second plot.
            app.key("w", hold_frames=5)
            app.wait_frames(20)
            speed = (440, plots[1][0], 640, plots[1][1])
            self.assertTrue(app.screenshot().differs(before, speed))

            with open(os.path.join(cwd, "plots-1.csv"), "w") as f:
                f.write("mine")
            app.click((PLOT_COLUMN, (button[0] + button[1]) // 2))
            app.move(PARK)
            with open(os.path.join(cwd, "plots-1.csv")) as f:
                self.assertEqual(f.read(), "mine")
            with open(os.path.join(cwd, "plots-2.csv"), newline="") as f:
                table = list(csv.reader(f))
            self.assertEqual(table[0], ["step (n)", "foot contacts (count)", "vertical speed (m/s)",
                                        "contacts let through (count)", "frame (n)", "world step (ms)",
                                        "scene's own work (ms)", "drawing (ms)", "panel (ms)"])
            # Five seconds of frames at most, the newest last; the jump is among them.
            body = table[1:]
            self.assertGreater(len(body), 60)
            self.assertLessEqual(len(body), 300)
            steps = [int(r[0]) for r in body if r[0]]
            self.assertEqual(steps, list(range(steps[0], steps[0] + len(steps))))
            self.assertGreater(max(float(r[2]) for r in body if r[0]), 10.0)
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
