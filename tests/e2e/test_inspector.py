"""The middle button selects a body for the panel's "Body" section: the body is outlined, the
section shows its names from the file, and a value edited there changes how the body moves."""

import json
import os
import tempfile
import unittest

from e2e import App, PanelLayout, bluish, grey, runs, select_scene

HEIGHT = 900  # tall enough that the whole section is on the screen
VIEWPORT = (0, 30, 440, HEIGHT)
FIELD_COLUMN = 531  # near the right end of the panel's narrow fields, clear of their digits
PARK = (220, HEIGHT - 10)  # the pointer's place after a click, over no body


def outline(r, g, b):
    return r > 200 and g > 200 and b < 80


def sleeping_grey(r, g, b):
    return abs(r - 153) < 8 and abs(g - 153) < 8 and abs(b - 153) < 8


def body_fields(shot):
    """Middle rows of the section's framed fields, in order: position, angle, velocity, angular
    velocity, mass, linear damping, angular damping, gravity scale, ..."""
    buttons = PanelLayout(shot).button_rows[1]  # Restart and Quit; fields below are bluish too
    headers = runs(shot, 620, buttons + 8, grey, shortest=10)
    body_header = headers[1]  # below "Files"
    return [(a + b) // 2 for a, b in runs(shot, FIELD_COLUMN, body_header[1], bluish, shortest=10)]


def crate_level():
    def box(name, kind, y, hx, hy, part):
        return {"name": name, "type": kind, "position": {"x": 0, "y": y}, "awake": True,
                "fixture": [{"name": part, "density": 1, "friction": 0.5,
                             "polygon": {"vertices": {"x": [-hx, hx, hx, -hx], "y": [-hy, -hy, hy, hy]}}}]}
    return json.dumps({"autoClearForces": True, "gravity": {"x": 0, "y": -10},
                       "body": [box("ground", 0, 0, 20, 1, "floor"), box("crate", 2, 3, 2, 2, "wood")]})


class InspectorTest(unittest.TestCase):
    def start(self, args=(), cwd=None):
        app = App(args=args, cwd=cwd, screen="1280x1024x24").__enter__()
        self.addCleanup(app.__exit__, None, None, None)
        app._xdo("windowsize", "--sync", app.window, 640, HEIGHT)
        app.wait_frames(30)
        return app

    def start_on_level(self, cwd, level):
        """The program started on `level`, written to crate.json in `cwd`; gives it and the path."""
        path = os.path.join(cwd, "crate.json")
        with open(path, "w") as f:
            f.write(level)
        return self.start(args=[path], cwd=cwd), path

    def assert_printed(self, app, text):
        # Printed within a few frames; the wait is a bound, not what is tested.
        self.assertTrue(app.watch(600, lambda: text in app.output()), app.output())

    @staticmethod
    def select(app, point):
        app.click(point, button=2)
        app.move(PARK)

    @staticmethod
    def type_into(app, y, keys):
        """Clicks the Body field at row `y`, types `keys` and presses Return."""
        app.click((480, y))
        for key in keys:
            app.key(key)
        # Held across frames: the panel sees Return as a key state, sampled once a frame.
        app.key("Return", hold_frames=6)

    def test_middle_click_on_a_race_track_barrel_shows_its_name_and_outlines_it(self):
        app = self.start()
        select_scene(app, "Top-down car")
        for _ in range(10):
            app.key("z")  # far enough out to see barrels around the car's start
        app.wait_frames(90)
        shot = app.screenshot()
        grey = [(x, y) for y in range(VIEWPORT[1], VIEWPORT[3]) for x in range(VIEWPORT[0], VIEWPORT[2])
                if sleeping_grey(*shot.pixel(x, y))]
        self.assertTrue(grey, "no resting barrel in view")
        x0, y0 = grey[0]
        barrel = [(x, y) for x, y in grey if abs(x - x0) < 12 and abs(y - y0) < 12]
        centre = (sum(x for x, _ in barrel) // len(barrel), sum(y for _, y in barrel) // len(barrel))
        self.assertEqual(shot.count(outline, VIEWPORT), 0)

        self.select(app, centre)
        self.assert_printed(app, '"barrel"')
        selected = app.screenshot()
        near = (centre[0] - 15, centre[1] - 15, centre[0] + 15, centre[1] + 15)
        self.assertGreater(selected.count(outline, near), 10)
        # The section opened below the others and shows the body's fields.
        self.assertGreater(len(body_fields(selected)), 7)
        app.key("Escape")
        self.assertEqual(app.wait_exit(), 0)

    def test_an_edited_gravity_scale_lifts_the_body_and_empty_space_clears_the_selection(self):
        with tempfile.TemporaryDirectory() as cwd:
            app, _ = self.start_on_level(cwd, crate_level())
            app.wait_frames(60)
            # The crate rests on the ground in the middle of the view.
            self.select(app, (220, HEIGHT // 2 - 20))
            self.assert_printed(app, 'body[1] "crate"')
            shot = app.screenshot()
            resting = shot.centroid(outline, VIEWPORT)
            self.assertIsNotNone(resting)
            app.wait_frames(30)
            self.assertLess(abs(app.screenshot().centroid(outline, VIEWPORT)[1] - resting[1]), 2)

            gravity_scale = body_fields(shot)[7]
            self.type_into(app, gravity_scale, ["minus", "1"])
            app.move(PARK)
            risen = app.wait_for_picture(lambda s: (s.centroid(outline, VIEWPORT) or resting)[1] < resting[1] - 40)
            self.assertIsNotNone(risen, "the crate did not rise")

            self.select(app, (60, 100))
            cleared = app.wait_for_picture(lambda s: s.count(outline, VIEWPORT) == 0)
            self.assertIsNotNone(cleared, "the selection stayed")
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)

    def test_save_to_level_writes_the_edited_member_into_the_file_and_the_world_runs_on(self):
        with tempfile.TemporaryDirectory() as cwd:
            level = "// crates on a floor\n" + crate_level() + "\n"
            app, path = self.start_on_level(cwd, level)
            app.wait_frames(60)
            self.select(app, (220, HEIGHT // 2 - 20))
            self.assert_printed(app, 'body[1] "crate"')
            shot = app.screenshot()
            resting = shot.centroid(outline, VIEWPORT)
            fields = body_fields(shot)
            self.type_into(app, fields[7], ["minus", "1"])  # gravity scale
            app.move(PARK)
            app.wait_frames(6)
            # "Save to level" sits beside "Save", three rows below the gravity scale (the last
            # field): the switches and the fixture's row come between.
            step = fields[7] - fields[6]
            app.click((FIELD_COLUMN, fields[7] + 3 * step))
            app.move(PARK)
            app.wait_frames(90)  # past the watch's quiet time
            self.assertIn("Wrote 1 edit to " + path + ".", app.output())
            with open(path) as f:
                saved = f.read()
            # Only the member edited is new: the comment and the rest of the text are as they were.
            self.assertEqual(saved, level.replace("]}]}\n", "], \"gravityScale\": -1}]}\n"))
            # The program's own write does not rebuild the world: the crate goes on rising.
            self.assertNotIn("Reloaded", app.output())
            risen = app.wait_for_picture(lambda s: (s.centroid(outline, VIEWPORT) or resting)[1] < resting[1] - 40)
            self.assertIsNotNone(risen, "the crate did not rise")
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)

    def test_values_the_engine_cannot_take_are_refused_or_clamped_and_the_world_runs_on(self):
        with tempfile.TemporaryDirectory() as cwd:
            app, _ = self.start_on_level(cwd, crate_level())
            app.wait_frames(60)
            self.select(app, (220, HEIGHT // 2 - 20))
            app.wait_frames(18)
            shot = app.screenshot()
            resting = shot.centroid(outline, VIEWPORT)
            fields = body_fields(shot)
            # An infinite position, a negative mass, a negative damping.
            for field, typed in ((fields[0], "1e999"), (fields[4], "-5"), (fields[5], "-3")):
                self.type_into(app, field, [{"-": "minus", "e": "e"}.get(key, key) for key in typed])
            app.move(PARK)
            app.wait_frames(60)
            self.assertTrue(app.running())
            now = app.screenshot().centroid(outline, VIEWPORT)
            self.assertIsNotNone(now)
            # Still where it rested: the infinite x was refused.
            self.assertLess(abs(now[0] - resting[0]) + abs(now[1] - resting[1]), 3)
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)

    def test_a_mass_whose_inertia_the_format_cannot_hold_is_refused_with_a_message(self):
        # A crate whose centre of mass lies far from it: a mass of 1e9 kg would give it an
        # inertia of 2e19 about its origin, past the format's bound of 1e19.
        crate = {"name": "crate", "type": 2, "awake": True, "position": {"x": 0, "y": 0},
                 "massData-mass": 1, "massData-center": {"x": 100000, "y": 100000}, "massData-I": 2.01e10,
                 "fixture": [{"density": 1, "polygon": {"vertices": {"x": [-2, 2, 2, -2], "y": [-2, -2, 2, 2]}}}]}
        with tempfile.TemporaryDirectory() as cwd:
            app, _ = self.start_on_level(
                cwd, json.dumps({"autoClearForces": True, "gravity": {"x": 0, "y": 0}, "body": [crate]}))
            app.wait_frames(30)
            self.select(app, (220, HEIGHT // 2))
            self.assert_printed(app, 'body[0] "crate"')
            mass = body_fields(app.screenshot())[4]
            self.type_into(app, mass, "1e9")
            app.move(PARK)
            self.assert_printed(app, "Not applied: a mass of 1e+09 would give the body a mass or inertia the scene "
                                "format cannot hold (massData-I: 2")
            red = app.screenshot().count(lambda r, g, b: r > 100 and g < 50 and b < 50, VIEWPORT)
            self.assertGreater(red, 2000)
            self.assertTrue(app.running())
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
