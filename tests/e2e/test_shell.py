"""The window, its title, the panel, the scene name, and the ways to quit."""

import unittest

from e2e import App, PanelLayout, TITLE_BAND, is_text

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
            layout = PanelLayout(shot)
            self.assertEqual(len(layout.checkboxes), 14)
            self.assertEqual(len(layout.button_rows), 2)

    def test_scene_name_is_drawn_at_the_top_left(self):
        with App() as app:
            shot = app.screenshot()
            title = shot.count(is_text, TITLE_BAND)
            self.assertGreater(title, 60)
            # It starts at the left edge, and nothing is drawn above its row.
            self.assertGreater(shot.count(is_text, (0, 2, 24, 19)), 10)
            self.assertEqual(shot.count(is_text, (0, 0, 440, 2)), 0)

    def test_escape_quits_with_status_zero(self):
        with App() as app:
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)

    def test_every_key_that_arrives_as_escapes_byte_quits_as_the_help_says(self):
        # X turns these into byte 27, which is Escape's; --help and the README name each of them.
        for key in ("ctrl+bracketleft", "ctrl+3", "ctrl+shift+bracketleft"):
            with self.subTest(key), App() as app:
                app.key(key)
                self.assertEqual(app.wait_exit(), 0)

    def test_quit_button_quits_with_status_zero(self):
        with App() as app:
            app.click(PanelLayout(app.screenshot()).quit_button())
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
