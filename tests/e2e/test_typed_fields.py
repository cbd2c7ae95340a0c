"""The panel's number fields apply what was typed when the user leaves them (Return, or a click
elsewhere), not at every keystroke; their step buttons apply at once. The run's recording, which
holds every change of the solver settings on the frame it took effect, shows what was applied."""

import os
import re
import tempfile
import unittest

from e2e import App

# The spinners are 100 pixels wide: the field, then "-" and "+", each a 13-pixel square.
SPINNER_WIDTH = 100
BUTTON = 13


def settings_changes(path, name):
    """The values the recording says `name` took, in their order."""
    with open(path) as f:
        return [float(v) for v in re.findall(r"\n\d+ set %s (\S+)" % name, f.read())]


class TypedFieldsTest(unittest.TestCase):
    def type_into(self, app, label, text, wait=10):
        x0, y0, _, y1 = app.panel_report().item(label)
        app.click((int(x0) + 20, int((y0 + y1) / 2)))
        # One frame after another with the text half typed: any of them could apply it.
        for key in text:
            app.key(key)
            app.wait_frames(wait)

    def plus(self, app, label):
        x0, y0, _, y1 = app.panel_report().item(label)
        app.click((int(x0) + SPINNER_WIDTH - BUTTON // 2, int((y0 + y1) / 2)))

    def test_typed_numbers_apply_when_the_field_is_left_and_the_arrows_at_once(self):
        with tempfile.TemporaryDirectory() as cwd:
            record = os.path.join(cwd, "run.rec")
            with App(args=["--record", record], cwd=cwd, panel_report=True) as app:
                # Return ends the typing.
                self.type_into(app, "Hertz", "82")
                app.key("Return", hold_frames=6)
                # A click on the drawing area ends it too.
                self.type_into(app, "Pos Iters", "40")
                app.click((220, 470))
                app.wait_frames(10)
                # The "+" of the iterations: one step, at once.
                self.plus(app, "Vel Iters")
                app.move((220, 470))
                app.wait_frames(10)
                app.key("Escape")
                self.assertEqual(app.wait_exit(), 0)
            self.assertEqual(settings_changes(record, "hertz"), [82.0])
            self.assertEqual(settings_changes(record, "positionIterations"), [40.0])
            self.assertEqual(settings_changes(record, "velocityIterations"), [9.0])


if __name__ == "__main__":
    unittest.main()
