"""The window, its title, the panel, and the ways to quit."""

import unittest

from e2e import App

PANEL = (440, 0, 640, 480)
SCENE = (0, 0, 440, 480)


class WindowTest(unittest.TestCase):
    def test_title_names_the_engine_version(self):
        with App() as app:
            self.assertRegex(app.title(), r"^Box2D Version \d+\.\d+\.\d+$")

    def test_panel_is_drawn_on_the_right(self):
        with App() as app:
            shot = app.screenshot()
            self.assertEqual((shot.width, shot.height), (640, 480))
            self.assertGreater(shot.lit(PANEL), 5000)

    def test_escape_quits_with_status_zero(self):
        with App() as app:
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
