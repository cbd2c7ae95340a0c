"""Input taken to its extremes leaves the program running and its world finite: drags and bombs
after thousands of wheel clicks out, and thousands of presses of a key that multiplies a speed."""

import unittest

from e2e import App, select_scene
from input_bursts import check_finite_worlds, key_burst, reported_non_finite, wheel_burst

CENTRE = (220, 240)  # the view centre's pixel in the 440 x 480 drawing area
WORLD_AREA = (0, 130, 440, 480)  # below the help lines


def setUpModule():
    check_finite_worlds()


class InputLimitsTest(unittest.TestCase):
    def assert_sound(self, app, before, what):
        """Running, finite, and after Home drawing the scene about as before."""
        self.assertTrue(app.running(), "%s ended the program:\n%s" % (what, app.output()))
        self.assertFalse(reported_non_finite(app), "%s: %s" % (what, app.output()))
        app.key("Home")
        app.wait_frames(60)
        after = app.screenshot()
        self.assertGreater(after.lit(WORLD_AREA), 0.5 * before.lit(WORLD_AREA), what + ": the world vanished")
        self.assertFalse(reported_non_finite(app), "%s: %s" % (what, app.output()))

    def assert_running(self, app, what):
        self.assertTrue(app.running(), "%s ended the program with %s:\n%s" % (what, app.wait_exit(5), app.output()))

    def drag_while_zooming_out(self, app, grab, to, modifiers=()):
        """Presses on grab, turns the wheel out thousands of clicks while the button is down, drags."""
        app.drag(grab, grab, modifiers=modifiers, steps=1, release=False)
        wheel_burst(app, grab, up=False, clicks=1500)
        app.wait_frames(30)
        for i in range(1, 11):
            app.move((grab[0] + (to[0] - grab[0]) * i // 10, grab[1] + (to[1] - grab[1]) * i // 10))
            app.wait_frames(3)
        app.wait_frames(30)
        app.release_drag(modifiers=modifiers)
        app.wait_frames(60)

    def test_drags_and_bombs_after_the_wheel_went_far_out(self):
        # Each scene's drag grabs a body at normal zoom: the car at the view's centre, the launcher wheel.
        cases = [("Top-down car", CENTRE), ("Trajectories", (76, 384))]
        for scene, grab in cases:
            with self.subTest(scene), App() as app:
                select_scene(app, scene)
                app.wait_frames(90)  # the race track's camera settles on the car
                before = app.screenshot()

                self.drag_while_zooming_out(app, grab, (430, 20))
                self.assert_running(app, scene + ": a drag while the wheel went out")
                self.drag_while_zooming_out(app, (300, 100), (20, 470), modifiers=["shift"])
                self.assert_running(app, scene + ": a bomb while the wheel went out")
                # Already far out: a plain drag across the view, and a bomb from corner to corner.
                app.drag((10, 10), (430, 470))
                self.assert_running(app, scene + ": a drag far out")
                app.drag((430, 10), (10, 470), modifiers=["shift"])
                app.wait_frames(60)
                self.assert_sound(app, before, scene)
                app.key("Escape")
                self.assertEqual(app.wait_exit(30), 0)

    def test_five_thousand_presses_of_a_then_shots_in_sticky_projectiles(self):
        with App() as app:
            select_scene(app, "Sticky projectiles")
            app.wait_frames(30)
            before = app.screenshot()
            key_burst(app, "a", 5000)
            app.wait_frames(30)
            for _ in range(3):
                app.key("q")
                app.wait_frames(42)
            self.assert_sound(app, before, "5000 presses of a and three shots")
            # The speed stopped at its last usable value, so s lowers it again.
            key_burst(app, "s", 300)
            app.key("q")
            app.wait_frames(60)
            self.assert_sound(app, before, "then 300 presses of s and a shot")
            app.key("Escape")
            self.assertEqual(app.wait_exit(30), 0)

if __name__ == "__main__":
    unittest.main()
