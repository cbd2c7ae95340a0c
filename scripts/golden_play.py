#!/usr/bin/env python3
"""Writes the scripted play of every scene as input-only recordings (no hashes).

scripts/record-goldens.sh replays each one and writes the golden recording with the world's
hashes. Each script holds the scene's keys and drags for 1500 frames (25 s at 60 Hz) and is
named by the scene's stem in the scene table. Usage: golden_play.py OUT_DIR [STEM]
"""
import os
import sys

FRAMES = 1500
SHIFT = 1


class Play:
    def __init__(self, scene):
        self.scene = scene
        self.lines = []

    def key(self, frame, key, hold=1):
        """Presses `key` at `frame` and releases it `hold` frames later."""
        self.lines.append((frame, f"key-down {ord(key)}"))
        self.lines.append((frame + hold, f"key-up {ord(key)}"))

    def drag(self, frame, start, end, frames=30, modifiers=0):
        """A left-button drag from `start` to `end` in world metres, moving every frame."""
        (x0, y0), (x1, y1) = start, end
        self.lines.append((frame, f"mouse-down {x0:g} {y0:g} {modifiers}"))
        for i in range(1, frames + 1):
            t = i / frames
            self.lines.append((frame + i, f"mouse-move {x0 + (x1 - x0) * t:.4f} {y0 + (y1 - y0) * t:.4f}"))
        self.lines.append((frame + frames + 1, f"mouse-up {x1:g} {y1:g}"))

    def bomb(self, frame):
        self.lines.append((frame, "bomb"))

    def slingshot(self, frame, at, pull):
        self.drag(frame, at, (at[0] + pull[0], at[1] + pull[1]), 15, SHIFT)

    def event(self, frame, text):
        self.lines.append((frame, text))

    def text(self):
        out = ["dovran-demos recording 1", "# Scripted play, made by scripts/golden_play.py", "seed 1",
               f"scene {self.scene}", "events"]
        for frame, line in sorted(self.lines, key=lambda item: item[0]):
            out.append(f"{frame} {line}")
        out.append(f"end {FRAMES}")
        return "\n".join(out) + "\n"


def platformer():
    p = Play("One-way walls demo")
    for start in range(20, FRAMES - 100, 240):
        p.key(start, "d", 90)
        p.key(start + 40, "w", 5)
        p.key(start + 120, "a", 60)
        p.key(start + 150, "w", 5)
    p.bomb(700)
    p.drag(900, (-17.5, 1.25), (-10, 10), 40)
    return p


def one_way_walls():
    p = Play("One-way walls")
    p.drag(30, (0, 8.6), (0, 25), 60)
    p.drag(200, (0, 20), (5, 2), 60)
    for frame in (400, 520, 640):
        p.bomb(frame)
    p.slingshot(800, (-10, 30), (5, 10))
    p.event(1000, "restart")
    p.drag(1050, (0, 8.6), (3, 22), 50)
    return p


def car():
    p = Play("Top-down car")
    p.key(20, "w", 500)
    p.key(150, "a", 80)
    p.key(350, "d", 60)
    p.key(600, "s", 200)
    p.key(650, "d", 100)
    p.key(850, "w", 600)
    p.key(1000, "a", 120)
    p.key(1200, "d", 90)
    return p


def hovercar():
    p = Play("Hovercar suspension")
    p.key(30, "d", 300)
    p.key(200, "w", 60)
    p.key(400, "a", 400)
    p.key(600, "w", 90)
    p.bomb(850)
    p.key(900, "d", 500)
    p.event(1100, "set pause 1")
    p.event(1160, "set pause 0")
    return p


def sticky():
    p = Play("Sticky projectiles")
    for i, frame in enumerate(range(30, FRAMES - 50, 90)):
        if i % 4 == 1:
            p.key(frame - 5, "a")
        if i % 4 == 3:
            p.key(frame - 5, "s")
        if i == 8:
            p.key(frame - 10, "m")
        p.key(frame, "q")
    p.drag(300, (-35, 5), (-30, 15), 40)
    p.drag(700, (15, 20), (10, 30), 40)
    p.key(1000, "w")
    return p


def trajectories():
    p = Play("Trajectories")
    for i, frame in enumerate(range(30, FRAMES - 50, 100)):
        p.key(frame, "qdfa"[i % 4])
        if i % 3 == 2:
            p.key(frame + 40, "s")
    p.key(500, "m")
    p.key(520, "w")
    p.key(900, "m")
    p.drag(600, (3, 20), (-5, 30), 40)
    return p


def conveyors():
    p = Play("Conveyor belts")
    p.key(30, "q", 200)
    p.key(300, "e", 200)
    p.key(550, "a", 150)
    p.key(750, "d", 150)
    for frame in (400, 800, 1200):
        p.key(frame, "w")
    p.drag(950, (-5, 10), (5, 20), 40)
    p.bomb(1300)
    return p


PLAYS = {
    "one_way_walls_demo": platformer,
    "one_way_walls": one_way_walls,
    "top_down_car": car,
    "hovercar_suspension": hovercar,
    "sticky_projectiles": sticky,
    "trajectories": trajectories,
    "conveyor_belts": conveyors,
}


def main():
    out_dir = sys.argv[1]
    only = sys.argv[2] if len(sys.argv) > 2 else None
    if only is not None and only not in PLAYS:
        sys.exit(f"golden_play.py: no play for the stem {only}")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in PLAYS.items():
        if only is not None and name != only:
            continue
        with open(os.path.join(out_dir, name + ".play"), "w") as f:
            f.write(make().text())


if __name__ == "__main__":
    main()
