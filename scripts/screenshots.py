"""Captures each scene of the real program's list as a PNG named after the scene.

Usage: screenshots.py PROGRAM OUT_DIR (scripts/screenshots.sh builds first and passes both)."""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from e2e import App, registry_names  # noqa: E402

# A little of each scene's own action, so the picture shows what the scene is about.
ACTIONS = {
    "Top-down car": lambda app: app.key("w", hold=0.8),
    "Sticky projectiles": lambda app: [app.key("q") for _ in range(3)],
    "Trajectories": lambda app: app.key("q"),
    "Conveyor belts": lambda app: app.key("e", hold=0.5),
}
SETTLE_SECONDS = 1.5


def slug(name):
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


def main(program, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as cwd, App(program=program, cwd=cwd) as app:
        for index, name in enumerate(registry_names()):
            if index > 0:
                app.key("bracketright")
            app.move((220, 470))  # off the bodies and the panel
            app.wait_frames(SETTLE_SECONDS)
            ACTIONS.get(name, lambda app: None)(app)
            app.wait_frames(0.5)
            ppm = os.path.join(cwd, "shot.ppm")
            app.screenshot().save(ppm)
            png = os.path.join(out_dir, slug(name) + ".png")
            subprocess.run(["convert", ppm, "-strip", png], check=True)
            print(png)
        app.key("Escape")
        if app.wait_exit() != 0:
            sys.exit("the program did not quit cleanly:\n" + app.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
