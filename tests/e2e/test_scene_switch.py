"""Choosing scenes: the ] and [ keys step through the registry and wrap; the panel's list picks one."""

import unittest

from e2e import App, TITLE_BAND, registry_names, select_scene, text_mask


def title(app):
    # Switching keys and clicks return once the frame after the switch is on the screen.
    return text_mask(app.screenshot(), TITLE_BAND)


class SceneSwitchTest(unittest.TestCase):
    def test_brackets_step_through_every_scene_and_wrap(self):
        count = len(registry_names())
        self.assertGreaterEqual(count, 1)
        with App() as app:
            titles = [title(app)]
            self.assertTrue(titles[0])
            for _ in range(count - 1):
                app.key("bracketright")
                titles.append(title(app))
            # Every scene has its own name, and one more ] comes back to the first.
            self.assertEqual(len(set(titles)), count)
            app.key("bracketright")
            self.assertEqual(title(app), titles[0])
            # [ on the first goes to the last, and back down the list.
            for expected in reversed(titles):
                app.key("bracketleft")
                self.assertEqual(title(app), expected)
            self.assertTrue(app.running())

    def test_clicking_a_row_of_the_list_runs_that_scene(self):
        names = registry_names()
        with App() as app:
            by_key = [title(app)]
            for _ in range(len(names) - 1):
                app.key("bracketright")
                by_key.append(title(app))
            for index in reversed(range(len(names))):
                select_scene(app, names[index])
                self.assertEqual(title(app), by_key[index], names[index])


if __name__ == "__main__":
    unittest.main()
