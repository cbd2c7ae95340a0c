"""Every scene's help and status lines stay readable at the default 640 x 480: none runs on under
the panel, whose left edge is the drawing area's right edge."""

import unittest

from e2e import VIEWPORT, App, is_text, registry_names

# Text that went on under the panel would show up to its edge; a line that fits ends a few
# pixels before it (glyphs keep their right-most column blank).
EDGE_BAND = (VIEWPORT[2] - 3, 0, VIEWPORT[2], VIEWPORT[3])


class HelpLinesTest(unittest.TestCase):
    def test_no_scene_writes_under_the_panel(self):
        with App() as app:
            for name in registry_names():
                with self.subTest(name):
                    app.wait_frames(30)
                    shot = app.screenshot()
                    self.assertGreater(shot.count(is_text, VIEWPORT), 0, "no text drawn")
                    self.assertEqual(shot.count(is_text, EDGE_BAND), 0, "text runs under the panel")
                app.key("bracketright")
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
