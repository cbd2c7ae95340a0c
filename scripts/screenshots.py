"""Captures each scene of the real program's list as a PNG named after the scene's stem, then each
again with the panel's "Plots" section open, as STEM_plots.png.

Usage: screenshots.py PROGRAM OUT_DIR [STEM] (scripts/screenshots.sh builds first and passes both);
with STEM, only that scene's pictures are written."""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from e2e import App, grey, runs  # noqa: E402
from scene_rows import registry_rows  # noqa: E402

# A little of each scene's own action, so the picture shows what the scene is about.
ACTIONS = {
    "Top-down car": lambda app: app.key("w", hold_frames=48),
    "Sticky projectiles": lambda app: [app.key("q") for _ in range(3)],
    "Trajectories": lambda app: app.key("q"),
    "Conveyor belts": lambda app: app.key("e", hold_frames=30),
}
# In the plots' pictures the platformer jumps, so that its footing and speed plots show it.
PLOT_ACTIONS = dict(ACTIONS, **{"One-way walls demo": lambda app: app.key("w", hold_frames=6)})
SETTLE_SECONDS = 1.5
# Tall enough for the whole open section below the panel's other controls.
PLOTS_HEIGHT = 600


def capture(app, cwd, png):
    ppm = os.path.join(cwd, "shot.ppm")
    app.screenshot().save(ppm)
    subprocess.run(["convert", ppm, "-strip", png], check=True)
    print(png)


def open_plots_section(app):
    """Scrolls the panel to its end and clicks its last section header, "Plots"; it stays open from
    scene to scene."""
    app.wheel((540, 300), up=False, clicks=10)
    top, bottom = runs(app.screenshot(), 620, 0, grey, shortest=10)[-1]
    app.click((500, (top + bottom) // 2))


def capture_scenes(program, cwd, out_dir, only, suffix, actions, plots=False):
    rows = registry_rows()
    with App(program=program, cwd=cwd) as app:
        if plots:
            app._xdo("windowsize", "--sync", app.window, 640, PLOTS_HEIGHT)
            app.wait_frames(10)
            open_plots_section(app)
        for index, (name, _, stem) in enumerate(rows):
            if index > 0:
                app.key("bracketright")
            if only is not None and stem != only:
                continue
            app.move((220, 470))  # off the bodies and the panel
            app.wait_frames(SETTLE_SECONDS)
            actions.get(name, lambda app: None)(app)
            # The plots show a second and a half after the action; the scene alone needs a little.
            app.wait_frames(90 if plots else 0.5)
            capture(app, cwd, os.path.join(out_dir, stem + suffix + ".png"))
        app.key("Escape")
        if app.wait_exit() != 0:
            sys.exit("the program did not quit cleanly:\n" + app.stdout)


def main(program, out_dir, only=None):
    os.makedirs(out_dir, exist_ok=True)
    if only is not None and only not in [stem for _, _, stem in registry_rows()]:
        sys.exit(f"no scene has the stem {only}")
    with tempfile.TemporaryDirectory() as cwd:
        capture_scenes(program, cwd, out_dir, only, "", ACTIONS)
        capture_scenes(program, cwd, out_dir, only, "_plots", PLOT_ACTIONS, plots=True)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3] if len(sys.argv) == 4 else None)
