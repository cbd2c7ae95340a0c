"""Hovercar suspension: holding d drives the hovering car to the right."""

import unittest

from e2e import App, select_scene

# The world below the help lines, left of the panel.
WORLD_AREA = (0, 60, 440, 480)


def ray_white(r, g, b):
    # The ray under the car is the only pure white drawn; text and bodies are tinted.
    return r > 240 and g > 240 and b > 240


class HovercarTest(unittest.TestCase):
    def test_holding_d_moves_the_car_right(self):
        with App() as app:
            select_scene(app, "Hovercar suspension")
            app.wait_frames(120)  # the car drops onto its hover height and the boxes land
            settled = app.screenshot().centroid(ray_white, WORLD_AREA)
            self.assertIsNotNone(settled, "no ray under the car")
            app.wait_frames(60)
            idle = app.screenshot().centroid(ray_white, WORLD_AREA)

            # 12.5 m/s² for a second (60 frames) is several metres, at about 9.6 pixels per metre.
            # Hold d until the car has gone that far, for at most eight seconds of frames.
            drift = abs(idle[0] - settled[0])
            app.keydown("d")
            driven = [idle]

            def gone_far():
                driven[0] = app.screenshot().centroid(ray_white, WORLD_AREA) or driven[0]
                return driven[0][0] - idle[0] > 30 + drift

            app.watch(480, gone_far)
            app.keyup("d")
            driven = driven[0]
            self.assertGreater(driven[0] - idle[0], 30 + drift)
            self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
