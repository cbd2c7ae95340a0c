"""The panel's "Files" section saves the world and the drawing area; a scene file named on the
command line becomes one more row of the scene list."""

import json
import os
import re
import struct
import tempfile
import unittest
import zlib

from e2e import TITLE_BAND, App, PanelLayout, bluish, click_files_header, control_rows, is_text, registry_names

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEIGHT = 600  # tall enough that the section below "Quit" is on the screen



def open_files_section(app):
    """Clicks the "Files" header below the last button row; answers the row of its two buttons."""
    header = click_files_header(app, (220, HEIGHT - 10))
    top, bottom = control_rows(app.screenshot(), header[1])[0]
    return (top + bottom) // 2


def read_scene(path):
    # The writer's only comments are the body types' ("//dynamic") at the ends of lines.
    with open(path) as f:
        return json.loads(re.sub(r"//[a-z]+$", "", f.read(), flags=re.M))


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert (depth, colour) == (8, 2)
    raw, stride, rows, previous = zlib.decompress(idat), 3 * width, [], bytearray(3 * width)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


class FilesSectionTest(unittest.TestCase):
    def test_save_world_writes_numbered_scene_files_and_never_overwrites(self):
        with tempfile.TemporaryDirectory() as cwd, App(cwd=cwd) as app:
            app._xdo("windowsize", "--sync", app.window, 640, HEIGHT)
            app.wait_frames(10)
            buttons = open_files_section(app)
            before = app.screenshot()
            app.click((490, buttons))
            app.move((220, HEIGHT - 10))
            scene = read_scene(os.path.join(cwd, "world-1.json"))
            # The platformer's world: gravity down and its bodies, the player among them.
            self.assertEqual(scene["gravity"]["y"], "C1200000")
            self.assertGreater(len(scene["body"]), 10)
            # What was written shows in the panel, below the buttons.
            status = (440, buttons + 8, 640, buttons + 40)
            self.assertGreater(app.screenshot().diff_count(before, status), 30)

            with open(os.path.join(cwd, "world-2.json"), "w") as f:
                f.write("mine")
            app.click((490, buttons))
            with open(os.path.join(cwd, "world-2.json")) as f:
                self.assertEqual(f.read(), "mine")
            self.assertIn("body", read_scene(os.path.join(cwd, "world-3.json")))
            app.key("Escape")
            self.assertEqual(app.wait_exit(), 0)

    def test_screenshot_writes_the_drawing_area_as_png(self):
        with tempfile.TemporaryDirectory() as cwd, App(cwd=cwd) as app:
            app._xdo("windowsize", "--sync", app.window, 640, HEIGHT)
            app.wait_frames(10)
            buttons = open_files_section(app)
            app.key("p")  # still, so the window and the file show the same frame
            window = app.screenshot()
            app.click((585, buttons))
            app.move((220, HEIGHT - 10))
            width, height, rows = read_png(os.path.join(cwd, "screenshot-1.png"))
            self.assertEqual((width, height), (440, HEIGHT))
            # Top row first: the scene's name is in the title band, as on the screen.
            x0, y0, x1, y1 = TITLE_BAND
            in_file = sum(1 for y in range(y0, y1) for x in range(x0, x1) if is_text(*rows[y][3 * x:3 * x + 3]))
            self.assertEqual(in_file, window.count(is_text, TITLE_BAND))
            same = sum(1 for y in range(0, height, 7) for x in range(0, width, 7)
                       if rows[y][3 * x:3 * x + 3] == bytes(window.pixel(x, y)))
            total = len(range(0, height, 7)) * len(range(0, width, 7))
            self.assertGreater(same / total, 0.95)
            app.click((585, buttons))
            self.assertTrue(os.path.exists(os.path.join(cwd, "screenshot-2.png")))


class SceneFileRowTest(unittest.TestCase):
    # Every world switch given: one left out is warned about.
    BOX = """{"autoClearForces": true, "allowSleep": false, "warmStarting": false, "continuousPhysics": false,
  "gravity": {"x": 0, "y": "C1200000"},
  "body": [{"name": "block", "type": 0, "position": {"x": 300, "y": -40},
            "fixture": [{"polygon": {"vertices": {"x": [-10, 10, 10, -10], "y": [-10, -10, 10, 10]}}}]}]}"""

    def test_a_document_with_an_unknown_member_loads_with_its_warning_in_the_files_section(self):
        def amber(r, g, b):
            return r > 180 and 120 < g < 225 and b < 130 and r - b > 90

        counts = {}
        for warned in (False, True):
            text = self.BOX.replace('"name": "block",', '"name": "block", "colour": "red",') if warned else self.BOX
            with tempfile.TemporaryDirectory() as cwd:
                path = os.path.join(cwd, "block.json")
                with open(path, "w") as f:
                    f.write(text)
                with App(args=[path], cwd=cwd) as app:
                    app._xdo("windowsize", "--sync", app.window, 640, HEIGHT)
                    app.wait_frames(10)
                    app.wait_frames(10)
                    open_files_section(app)
                    app.wait_frames(5)
                    shot = app.screenshot()
                    # The world loaded: its block fills the middle of the view.
                    self.assertGreater(shot.lit((200, 280, 240, 320)), 1500)
                    counts[warned] = shot.count(amber, (440, 0, 640, HEIGHT))
                    warning = re.escape(path) + r":3:\d+: warning: body\[0\]\.colour: unknown member, ignored"
                    if warned:
                        self.assertRegex(app.output(), warning)
                    else:
                        self.assertNotIn("warning:", app.output())
                    app.key("Escape")
                    self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(counts[False], 0)
        self.assertGreater(counts[True], 100)

    def test_a_scene_file_on_the_command_line_is_one_more_row_showing_its_world(self):
        names = registry_names()
        with tempfile.TemporaryDirectory() as cwd:
            path = os.path.join(cwd, "block.json")
            with open(path, "w") as f:
                f.write(self.BOX)
            # The window has its height from the start, so that the framing at the start is for it.
            with App(args=["-geometry", "640x%d" % HEIGHT, path], cwd=cwd) as app:
                app.wait_frames(10)
                layout = PanelLayout(app.screenshot())
                # The new row is last in the list, and the scene shown from the start.
                app.wait_frames(10)
                shot = app.screenshot()
                # The view frames the file's world: the 20 m block fills the middle, its sides just
                # inside the view's edges.
                lit_middle = shot.lit((200, 280, 240, 320))
                self.assertGreater(lit_middle, 1500)
                self.assertLess(shot.lit((0, 0, 3, HEIGHT)) + shot.lit((437, 0, 440, HEIGHT)), 5)
                self.assertGreater(shot.lit((3, 0, 40, HEIGHT)), 1000)
                self.assertGreater(shot.lit((400, 0, 437, HEIGHT)), 1000)
                self.assertGreater(shot.count(is_text, TITLE_BAND), 60)
                # The list's last row is the selected one.
                row_x, row_y = layout.scene_row(len(names), len(names) + 1)
                self.assertTrue(bluish(shot.pixel(row_x + 60, row_y)))
                # A bomb let go above the block falls towards it: zoomed out, there is room above.
                for _ in range(10):
                    app.key("z")
                shot = app.screenshot()
                above = (150, 40, 290, 175)
                self.assertEqual(shot.lit(above), 0)
                app.drag((220, 60), (221, 61), modifiers=["shift"], steps=1)
                app.wait_frames(18)
                self.assertGreater(app.screenshot().lit(above), 10)
                app.key("Escape")
                self.assertEqual(app.wait_exit(), 0)

    def test_a_file_that_does_not_load_prints_the_readers_message_and_adds_no_row(self):
        with tempfile.TemporaryDirectory() as cwd:
            path = os.path.join(cwd, "broken.json")
            with open(path, "w") as f:
                f.write('{"body": [{"type": "dynamic"}]}')
            with App(cwd=cwd) as plain:
                rows_without = PanelLayout(plain.screenshot()).list_box
            with App(args=[path], cwd=cwd) as app:
                self.assertEqual(PanelLayout(app.screenshot()).list_box, rows_without)
                self.assertIn(path + ":1:20: body[0].type: expected an integer, found a string", app.output())
                app.key("Escape")
                self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
