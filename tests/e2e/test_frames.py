"""Frames keep coming in every scene of the real program, counted by the program itself.

Visits each scene with the ] key and waits for the program to report a second's worth of frames
drawn in it; a wait fails only when the program stops drawing. How fast frames come is the
frame-cost benchmark's business (bench/), not this test's.
"""

import unittest

from e2e import App, registry_names

FRAMES_PER_SCENE = 60


class FramesTest(unittest.TestCase):
    def test_every_scene_keeps_drawing_frames(self):
        visited = []
        with App() as app:
            first = app.scene()
            self.assertTrue(first, "the program reports no frames")
            scene = first
            while scene not in visited:
                visited.append(scene)
                app.wait_frames(FRAMES_PER_SCENE)
                self.assertEqual(app.scene(), scene, "the scene changed by itself")
                app.key("bracketright")
                scene = app.scene()
            self.assertEqual(scene, first, "] did not come back to the first scene")
            self.assertTrue(app.running())
        self.assertEqual(visited, registry_names())


if __name__ == "__main__":
    unittest.main()
