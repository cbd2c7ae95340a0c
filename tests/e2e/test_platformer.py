"""The start-up scene: the one-way walls platformer, steered with d and w."""

import unittest

from e2e import App

# The player stands near the room's bottom left corner; at the default view (50 m high,
# centred on (0, 20)) that is around pixel (52, 416). This box holds it and the space it can
# reach with d and w, and no other moving body.
PLAYER_AREA = (20, 250, 150, 440)


def player_pixels(r, g, b):
    # Awake dynamic bodies are drawn in a light red; planks and walls are green, platforms blue.
    return r > 100 and r > g + 25 and r > b + 25


def player_position(shot):
    return shot.centroid(player_pixels, PLAYER_AREA)


class PlatformerTest(unittest.TestCase):
    def test_starts_with_the_player_on_the_floor_at_the_left(self):
        with App() as app:
            where = player_position(app.screenshot())
            self.assertIsNotNone(where)
            self.assertAlmostEqual(where[0], 52, delta=10)
            self.assertAlmostEqual(where[1], 416, delta=12)

    def test_holding_d_moves_the_player_right(self):
        with App() as app:
            start = player_position(app.screenshot())
            app.key("d", hold_frames=60)
            app.wait_frames(18)
            end = player_position(app.screenshot())
            self.assertIsNotNone(start)
            self.assertIsNotNone(end)
            # About 5 m/s for most of a second, 9.6 pixels per metre, until the next plank stops it.
            self.assertGreater(end[0] - start[0], 25)
            self.assertAlmostEqual(end[1], start[1], delta=3)

    def test_w_makes_the_player_jump(self):
        with App() as app:
            start = player_position(app.screenshot())
            self.assertIsNotNone(start)
            # Held for a few frames so that a frame sees it. The jump rises 6 m (about 58 pixels)
            # against 10 m/s² and is in the air for about 2.2 s, 132 frames.
            app.keydown("w")
            jumped = app.frame()
            app.keyup("w")
            highest = [start[1]]

            def risen():
                where = player_position(app.screenshot())
                if where:
                    highest[0] = min(highest[0], where[1])
                return highest[0] < start[1] - 20

            app.watch(90, risen)
            self.assertLess(highest[0], start[1] - 20)
            # It comes back down to the floor and stays there.
            app.wait_for_frame(jumped + 200)
            end = player_position(app.screenshot())
            self.assertAlmostEqual(end[1], start[1], delta=3)

if __name__ == "__main__":
    unittest.main()
