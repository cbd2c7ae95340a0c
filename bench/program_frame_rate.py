"""Frames per second of the real program on a scene file, as its 16 ms timer drives it.

Usage (under an X server): program_frame_rate.py PROGRAM SCENE_FILE [SECONDS]
The program appends a line per drawn frame to the file DEMO_FRAME_REPORT names; frames of the
file's scene (the last row of the scene list, which the [ key reaches from the first) are counted
over SECONDS after two seconds of settling. Also prints the whole process's CPU per frame.
"""

import os
import subprocess
import sys
import tempfile
import time


def frames_in_file_scene(report, first_scene):
    with open(report) as f:
        return sum(1 for line in f if line.startswith("frame ") and first_scene not in line)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    program, scene_file = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "frames")
        env = dict(os.environ, DEMO_FRAME_REPORT=report)
        with subprocess.Popen([program, scene_file], stdout=subprocess.DEVNULL, env=env) as app:
            window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(app.pid), "--name", "Box2D"],
                                    capture_output=True, text=True, timeout=30).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "bracketleft"], check=True)
            # Let the world load and the first frames pass, then measure.
            time.sleep(2.0)
            f0, c0, t0 = frames_in_file_scene(report, "One-way walls demo"), cpu_seconds(app.pid), time.monotonic()
            time.sleep(seconds)
            f1, c1, t1 = frames_in_file_scene(report, "One-way walls demo"), cpu_seconds(app.pid), time.monotonic()
            app.terminate()
            app.wait(timeout=30)
    if f1 - f0 < 2:
        sys.exit("the program reported too few frames in the file's scene")
    print("%.1f frames per second over %.1f s, %.1f ms of CPU per frame (all threads)"
          % ((f1 - f0) / (t1 - t0), t1 - t0, 1000.0 * (c1 - c0) / (f1 - f0)))


if __name__ == "__main__":
    main()
