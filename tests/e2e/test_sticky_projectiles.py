"""Sticky projectiles: q fires an arrow from the wheel, and it sticks in the plank in its way."""

import unittest

from e2e import App, select_scene, text_mask

# At the default view (50 m high, centred on (0, 20), 9.6 pixels per metre) the wheel is at the
# left edge, around pixel (38, 384); a shot at the default 50 m/s crosses the view and sticks in the
# static plank near (-0.5, 4.5) m, around pixel (215, 389).
PLANK_AREA = (170, 350, 240, 440)
# "Number of arrows: %d", the sixth help line (baseline at row 30 + 5 * 15).
ARROW_COUNT_BAND = (0, 93, 440, 109)


def arrow_red(r, g, b):
    # The arrow graphics' shaft (red fading to white) and fletching; the light red of bodies and
    # text is paler than this.
    return r > 150 and r > g + 60 and r > b + 60


class StickyProjectilesTest(unittest.TestCase):
    def test_q_fires_an_arrow_that_sticks_in_the_plank(self):
        with App() as app:
            select_scene(app, "Sticky projectiles")
            app.wait_frames(30)
            before = app.screenshot()
            self.assertEqual(before.count(arrow_red, PLANK_AREA), 0)

            app.key("q")
            app.wait_frames(90)
            after = app.screenshot()
            self.assertGreater(after.count(arrow_red, PLANK_AREA), 8)
            self.assertGreater(after.diff_count(before, PLANK_AREA), 15)
            self.assertNotEqual(text_mask(before, ARROW_COUNT_BAND), text_mask(after, ARROW_COUNT_BAND))

            # Stuck: it stays where it is.
            app.wait_frames(30)
            later = app.screenshot()
            self.assertFalse(after.differs(later, box=PLANK_AREA))
            self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
