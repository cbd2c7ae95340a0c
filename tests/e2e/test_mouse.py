"""The mouse in the drawing area: the left button drags bodies, Shift with the left button throws a bomb."""

import unittest

from e2e import App, near, select_scene

DYNAMIC = (230, 179, 179)  # outline of an awake dynamic body, (0.9, 0.7, 0.7)
SLEEPING = (153, 153, 153)  # outline of a body asleep, (0.6, 0.6, 0.6)
SPAWN = (0, 0, 255)  # the bomb spawn point, (0, 0, 1)


def is_dynamic(r, g, b):
    return near((r, g, b), DYNAMIC, 6)


def is_body(r, g, b):
    # A body left alone falls asleep after half a second, however long a screenshot takes.
    return is_dynamic(r, g, b) or near((r, g, b), SLEEPING, 6)


def world_to_pixel(x, y):
    # Default view: 50 m high around (0, 20) in a 440 x 480 drawing area.
    scale = 480 / 50.0
    return (int(round(220 + x * scale)), int(round(240 - (y - 20) * scale)))


def around(point, half):
    return (point[0] - half, point[1] - half, point[0] + half, point[1] + half)


def fresh_one_way_walls(app):
    select_scene(app, "One-way walls")
    app.key("r")  # the box starts again on the first plank
    app.wait_frames(12)


class MouseTest(unittest.TestCase):
    def test_left_drag_moves_the_box(self):
        with App() as app:
            fresh_one_way_walls(app)
            box = world_to_pixel(0.0, 8.55)
            target = world_to_pixel(-4.0, 25.0)
            self.assertGreater(app.screenshot().count(is_body, around(box, 12)), 20)
            self.assertEqual(app.screenshot().count(is_body, around(target, 15)), 0)
            app.drag(box, target, release=False)
            app.wait_frames(48)
            held = app.screenshot()
            app.release_drag()
            centre = held.centroid(is_body, around(target, 15))
            self.assertIsNotNone(centre, "the box did not follow the pointer")
            self.assertLess(abs(centre[0] - target[0]), 6)
            self.assertLess(abs(centre[1] - target[1]), 6)
            self.assertEqual(held.count(is_body, around(box, 6)), 0)

    def test_shift_drag_launches_a_bomb(self):
        spawn = world_to_pixel(10.0, 35.0)
        release = (spawn[0] + 5, spawn[1] + 5)
        region = around(spawn, 60)
        # Where the bomb flies, up and to the left of the spawn point.
        flight = (0, 0, region[2], region[3])
        with App() as app:
            fresh_one_way_walls(app)
            self.assertEqual(app.screenshot().count(is_body, flight), 0)

            # A plain drag in empty space throws nothing.
            app.drag(spawn, release)
            app.wait_frames(6)
            self.assertEqual(app.screenshot().count(is_dynamic, region), 0)

            app.drag(spawn, release, modifiers=["shift"], release=False)
            app.wait_frames(6)
            self.assertGreater(app.screenshot().count(lambda r, g, b: near((r, g, b), SPAWN, 30), around(spawn, 4)), 0)
            # Paused on the frame of the release and after a few more, so the screenshots show
            # those frames however long they take.
            app.release_drag(modifiers=["shift"], then_key="p")
            first = app.screenshot()
            app.key("p")
            app.wait_frames(6)
            app.key("p")
            second = app.screenshot()
            a = first.centroid(is_dynamic, region)
            b = second.centroid(is_dynamic, flight)
            self.assertIsNotNone(a, "no bomb near the spawn point")
            self.assertIsNotNone(b)
            # Thrown away from the release point: up and to the left.
            self.assertLess(b[0], a[0] - 3)
            self.assertLess(b[1], a[1] - 3)


if __name__ == "__main__":
    unittest.main()
