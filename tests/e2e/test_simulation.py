"""The world runs, stands still while paused with the "****PAUSED****" line, and the draw switches work."""

import unittest

from e2e import App, PanelLayout, VIEWPORT, is_text, near, select_scene

BELOW_TEXT = (0, 40, 440, 480)
# "****PAUSED****" is the first text line of a scene without help text: baseline at row 30.
PAUSED_LINE = (5, 19, 5 + 14 * 8, 33)
AABB_COLOUR = (230, 77, 230)  # (0.9, 0.3, 0.9)


def is_aabb(r, g, b):
    return near((r, g, b), AABB_COLOUR)


class SimulationTest(unittest.TestCase):
    def test_world_moves_and_stands_still_while_paused(self):
        with App() as app:
            select_scene(app, "One-way walls")
            a = app.screenshot()
            app.wait_frames(18)
            b = app.screenshot()
            self.assertTrue(a.differs(b, BELOW_TEXT, min_pixels=50))
            self.assertEqual(a.count(is_text, PAUSED_LINE), 0)

            app.key("p")
            c = app.screenshot()
            app.wait_frames(30)
            d = app.screenshot()
            self.assertEqual(c.diff_count(d, VIEWPORT), 0)
            self.assertGreater(c.count(is_text, PAUSED_LINE), 80)

            app.key("p")
            app.wait_frames(18)
            e = app.screenshot()
            self.assertTrue(d.differs(e, BELOW_TEXT, min_pixels=50))
            self.assertEqual(e.count(is_text, PAUSED_LINE), 0)

    def test_upper_case_p_does_not_pause(self):
        with App() as app:
            select_scene(app, "One-way walls")
            app.key("shift+p")
            app.wait_frames(12)
            a = app.screenshot()
            app.wait_frames(18)
            b = app.screenshot()
            self.assertTrue(a.differs(b, BELOW_TEXT, min_pixels=50))
            self.assertEqual(b.count(is_text, PAUSED_LINE), 0)

    def test_aabbs_check_box_draws_the_bounding_boxes(self):
        with App() as app:
            select_scene(app, "One-way walls")
            shot = app.screenshot()
            self.assertEqual(shot.count(is_aabb, VIEWPORT), 0)
            box = PanelLayout(shot).checkbox("AABBs")
            app.click(box)
            app.move((220, 470))
            self.assertGreater(app.screenshot().count(is_aabb, VIEWPORT), 500)
            app.click(box)
            app.move((220, 470))
            self.assertEqual(app.screenshot().count(is_aabb, VIEWPORT), 0)


if __name__ == "__main__":
    unittest.main()
