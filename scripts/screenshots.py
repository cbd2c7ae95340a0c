"""Captures each scene of the real program's list as a PNG named after the scene's stem.

Usage: screenshots.py PROGRAM OUT_DIR [STEM] (scripts/screenshots.sh builds first and passes both);
with STEM, only that scene's picture is written."""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from e2e import App  # noqa: E402
from scene_rows import registry_rows  # noqa: E402

# A little of each scene's own action, so the picture shows what the scene is about.
ACTIONS = {
    "Top-down car": lambda app: app.key("w", hold_frames=48),
    "Sticky projectiles": lambda app: [app.key("q") for _ in range(3)],
    "Trajectories": lambda app: app.key("q"),
    "Conveyor belts": lambda app: app.key("e", hold_frames=30),
}
SETTLE_SECONDS = 1.5


def main(program, out_dir, only=None):
    os.makedirs(out_dir, exist_ok=True)
    rows = registry_rows()
    if only is not None and only not in [stem for _, _, stem in rows]:
        sys.exit(f"no scene has the stem {only}")
    with tempfile.TemporaryDirectory() as cwd, App(program=program, cwd=cwd) as app:
        for index, (name, _, stem) in enumerate(rows):
            if index > 0:
                app.key("bracketright")
            if only is not None and stem != only:
                continue
            app.move((220, 470))  # off the bodies and the panel
            app.wait_frames(SETTLE_SECONDS)
            ACTIONS.get(name, lambda app: None)(app)
            app.wait_frames(0.5)
            ppm = os.path.join(cwd, "shot.ppm")
            app.screenshot().save(ppm)
            png = os.path.join(out_dir, stem + ".png")
            subprocess.run(["convert", ppm, "-strip", png], check=True)
            print(png)
        app.key("Escape")
        if app.wait_exit() != 0:
            sys.exit("the program did not quit cleanly:\n" + app.stdout)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3] if len(sys.argv) == 4 else None)
