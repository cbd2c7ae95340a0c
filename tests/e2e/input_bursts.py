"""Many X events at once, for the window tests of input taken to its extremes.

xdotool repeats a click or key itself, so thousands of events cost one command each."""

import os


def check_finite_worlds():
    """Programs started from now on report a world that is no longer finite on standard output."""
    os.environ["DEMO_CHECK_FINITE"] = "1"


def reported_non_finite(app):
    return "non-finite" in app.output().lower()


def wheel_burst(app, point, up, clicks):
    app.move(point)
    app._xdo("click", "--repeat", clicks, "--delay", 0, 4 if up else 5)


def key_burst(app, key, presses):
    app._xdo("key", "--repeat", presses, "--delay", 1, key)
