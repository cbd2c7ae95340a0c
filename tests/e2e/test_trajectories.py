"""Trajectories: the yellow predicted path reaches further with a higher launch speed (a) and
falls shorter with a lower one (s)."""

import unittest

from e2e import App, select_scene

WORLD_AREA = (0, 60, 440, 480)


def yellow(r, g, b):
    return r > 200 and g > 200 and b < 80


def cyan(r, g, b):
    # The point where the path meets the floor; the joint's grey-cyan has more red.
    return r < 60 and g > 200 and b > 200


def far_end(image):
    """Right-most yellow pixel of the path."""
    return image.right_edge(yellow, WORLD_AREA)


class TrajectoriesTest(unittest.TestCase):
    def test_the_path_follows_the_launch_speed(self):
        with App() as app:
            select_scene(app, "Trajectories")
            app.wait_frames(30)
            start = app.screenshot()
            start_end, start_hit = far_end(start), start.centroid(cyan, WORLD_AREA)
            self.assertIsNotNone(start_end, "no predicted path")
            self.assertIsNotNone(start_hit, "no hit point on the floor")

            # 15 presses: 10 m/s becomes 13.5 m/s, and the landing moves about 3 m to the right.
            for _ in range(15):
                app.key("a")
            faster = app.screenshot()
            faster_end, faster_hit = far_end(faster), faster.centroid(cyan, WORLD_AREA)
            self.assertGreater(faster_end - start_end, 15)
            self.assertGreater(faster_hit[0] - start_hit[0], 15)

            for _ in range(30):
                app.key("s")
            slower = app.screenshot()
            self.assertLess(far_end(slower) - start_end, -10)
            self.assertLess(slower.centroid(cyan, WORLD_AREA)[0] - start_hit[0], -10)
            self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
