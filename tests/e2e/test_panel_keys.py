"""Two shell keys that no scene uses: Tab hides and shows the panel, giving the view the whole
window; End frames the whole world, panning and zooming until every body is in view."""

import json
import os
import tempfile
import unittest

from e2e import App, PanelLayout

PANEL = (440, 0, 640, 480)


def static_green(r, g, b):
    return g > 150 and g > r + 50 and g > b + 50


def label_white(r, g, b):
    # The panel's labels; the scenes draw nothing in pure white.
    return (r, g, b) == (255, 255, 255)


def two_blocks(gap):
    """Two static 10 m blocks `gap` metres apart, far outside the default view of each other."""
    def block(x):
        return {"type": 0, "position": {"x": x, "y": 0},
                "fixture": [{"polygon": {"vertices": {"x": [-5, 5, 5, -5], "y": [-5, -5, 5, 5]}}}]}
    return json.dumps({"gravity": {"x": 0, "y": 0}, "body": [block(-gap / 2), block(gap / 2)]})


class PanelKeysTest(unittest.TestCase):
    def test_tab_hides_the_panel_and_the_view_takes_the_whole_window(self):
        with App() as app:
            shot = app.screenshot()
            self.assertGreater(shot.count(label_white, PANEL), 500)
            self.assertEqual(shot.count(static_green, PANEL), 0)
            app.key("Tab")
            app.wait_frames(18)
            hidden = app.screenshot()
            # No panel left, and the room's right wall is drawn where the panel was.
            self.assertLess(hidden.count(label_white, PANEL), 10)
            self.assertGreater(hidden.count(static_green, PANEL), 500)
            app.key("Tab")
            app.wait_frames(18)
            back = app.screenshot()
            self.assertEqual(len(PanelLayout(back).checkboxes), 14)
            self.assertEqual(back.count(static_green, PANEL), 0)

    def test_end_frames_every_body(self):
        with tempfile.TemporaryDirectory() as cwd:
            with open(os.path.join(cwd, "apart.json"), "w") as f:
                f.write(two_blocks(400))
            with App(args=["apart.json"], cwd=cwd) as app:
                app.wait_frames(30)
                self.assertEqual(app.scene(), "File: apart.json")
                left, right = (0, 0, 60, 480), (380, 0, 440, 480)

                def assert_framed(shot, how):
                    self.assertGreater(shot.count(static_green, left), 20, how)
                    self.assertGreater(shot.count(static_green, right), 20, how)
                    # Inside the view, not cut by its edges.
                    for x in (0, 1, 438, 439):
                        self.assertEqual(shot.count(static_green, (x, 0, x + 1, 480)), 0, how)
                    self.assertEqual(shot.count(static_green, (440, 0, 640, 480)), 0, how)

                def assert_home(shot, how):
                    self.assertEqual(shot.count(static_green, left) + shot.count(static_green, right), 0, how)

                # The file named on the command line starts framed as End frames it.
                assert_framed(app.screenshot(), "at the start")
                # Home goes back to the start view of the registry's scenes.
                app.key("Home")
                app.wait_frames(18)
                assert_home(app.screenshot(), "after Home")
                app.key("End")
                app.wait_frames(18)
                assert_framed(app.screenshot(), "after End")
                app.key("Home")
                app.wait_frames(18)
                assert_home(app.screenshot(), "after Home again")
                # Chosen again from the list, the file's row is framed once more: ] wraps to the
                # first scene, whose switch resets the view, and [ comes back.
                app.key("bracketright")
                app.wait_frames(10)
                app.key("bracketleft")
                app.wait_frames(18)
                self.assertEqual(app.scene(), "File: apart.json")
                assert_framed(app.screenshot(), "chosen again")


if __name__ == "__main__":
    unittest.main()
