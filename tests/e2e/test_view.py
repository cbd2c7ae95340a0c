"""The view: z and x and the wheel change the drawn scale about the centre, right-drag pans, Home resets."""

import unittest

from e2e import App, VIEWPORT, select_scene, transformed_match

CENTRE = (220, 240)  # the view centre's pixel in the 440 x 480 drawing area
INTERIOR = (40, 50, 400, 440)


def outline(r, g, b):
    # Outlines are drawn in full colour, fills at a quarter: outlines locate shapes sharply.
    return r + g + b > 300


def scaled(factor):
    """Pixel mapping when the drawing grows by factor about the centre."""
    return lambda x, y: (CENTRE[0] + (x - CENTRE[0]) * factor, CENTRE[1] + (y - CENTRE[1]) * factor)


def paused_one_way_walls(app):
    select_scene(app, "One-way walls")
    app.key("p")
    return app.screenshot()


class ViewTest(unittest.TestCase):
    def assert_scaled(self, before, after, factor):
        match = transformed_match(before, after, scaled(factor), outline, INTERIOR)
        self.assertGreater(match, 0.9, "drawing not scaled by %g" % factor)
        # Sharp: a scale 5 % off, or none, fits far worse.
        for other in (1.0, factor * 1.05, factor / 1.05):
            self.assertLess(transformed_match(before, after, scaled(other), outline, INTERIOR), match - 0.3)

    def test_keys_and_wheel_change_the_drawn_scale(self):
        cases = [
            ("z", lambda app: app.key("z"), 1 / 1.1),  # zoom out: the world looks smaller
            ("x", lambda app: app.key("x"), 1 / 0.9),
            ("wheel up", lambda app: app.wheel(CENTRE, up=True), 1.1),
            ("wheel down", lambda app: app.wheel(CENTRE, up=False), 1 / 1.1),
        ]
        with App() as app:
            before = paused_one_way_walls(app)
            for name, action, factor in cases:
                with self.subTest(name):
                    action(app)
                    self.assert_scaled(before, app.screenshot(), factor)
                    app.key("Home")
                    self.assertEqual(app.screenshot().diff_count(before, VIEWPORT), 0)

    def test_wheel_over_the_panel_does_not_zoom(self):
        with App() as app:
            before = paused_one_way_walls(app)
            app.wheel((540, 440), up=True, clicks=3)
            app.move((220, 470))
            self.assertEqual(app.screenshot().diff_count(before, (0, 40, 440, 480)), 0)

    def test_right_drag_pans_with_the_world_under_the_pointer(self):
        with App() as app:
            before = paused_one_way_walls(app)
            app.drag((200, 300), (230, 320), button=3)
            app.move((220, 470))
            after = app.screenshot()
            shifted = transformed_match(before, after, lambda x, y: (x + 30, y + 20), outline, INTERIOR)
            unchanged = transformed_match(before, after, lambda x, y: (x, y), outline, INTERIOR)
            self.assertGreater(shifted, 0.9)
            self.assertLess(unchanged, shifted - 0.3)

    def test_arrow_keys_pan_and_home_resets(self):
        with App() as app:
            before = paused_one_way_walls(app)
            for _ in range(4):
                app.key("Left")  # the view goes left, so the world moves right on screen
            moved = app.screenshot()
            pixels = 4 * 0.5 * 480 / 50.0
            self.assertGreater(transformed_match(before, moved, lambda x, y: (x + pixels, y), outline, INTERIOR), 0.9)
            app.key("Home")
            self.assertEqual(app.screenshot().diff_count(before, VIEWPORT), 0)


if __name__ == "__main__":
    unittest.main()
