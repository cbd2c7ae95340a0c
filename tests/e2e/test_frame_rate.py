"""Every scene keeps up with the 16 ms timer in the real program.

Runs the test build of the program (it prints how many frames it has drawn twice a second),
visits each scene with the ] key and measures its frame rate over a few seconds. CI measures
3 s per scene; set DEMO_FRAME_RATE_SECONDS=10 for the full measurement by hand.
"""

import os
import re
import time
import unittest

from e2e import App

TIMER_MS = 16
# The timer re-arms after each tick, so a little under 1000 / 16 frames per second is keeping up.
MIN_SHARE_OF_TIMER_RATE = 0.9
REPORT = re.compile(r"^frames (\d+) at (\d+) ms in (.+)$", re.M)


def counted_program():
    program = os.environ.get("DEMO_PROGRAM", "")
    return os.environ.get("DEMO_COUNTED_PROGRAM", program + "-counted")


def reports(app):
    return [(int(f), int(t), name) for f, t, name in REPORT.findall(app.output())]


def current_scene(app, timeout=10.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = reports(app)
        if found:
            return found[-1][2]
        time.sleep(0.1)
    raise AssertionError("the program reports no frames")


class FrameRateTest(unittest.TestCase):
    def test_every_scene_keeps_up_with_the_timer(self):
        seconds = float(os.environ.get("DEMO_FRAME_RATE_SECONDS", "3"))
        timer_rate = 1000.0 / TIMER_MS
        rates = {}
        with App(program=counted_program()) as app:
            first = current_scene(app)
            scene = first
            while True:
                # Skip the reports that straddle the switch, then measure between two reports.
                time.sleep(1.0)
                start = len(reports(app))
                time.sleep(seconds)
                window = [r for r in reports(app)[start:] if r[2] == scene]
                self.assertGreaterEqual(len(window), 2, "no frame reports in %s" % scene)
                (f0, t0, _), (f1, t1, _) = window[0], window[-1]
                rates[scene] = 1000.0 * (f1 - f0) / (t1 - t0)
                print("%-22s %5.1f frames/s over %.1f s" % (scene, rates[scene], (t1 - t0) / 1000.0))
                app.key("bracketright")
                time.sleep(0.5)
                scene = current_scene(app)
                if scene == first or scene in rates:
                    break
            self.assertTrue(app.running())
        self.assertGreaterEqual(len(rates), 1)
        for scene, rate in rates.items():
            self.assertGreaterEqual(rate, MIN_SHARE_OF_TIMER_RATE * timer_rate,
                                    "%s draws %.1f frames/s, the timer asks for %.1f" % (scene, rate, timer_rate))


if __name__ == "__main__":
    unittest.main()
