"""Frames per second of the real program on a scene file, as its 16 ms timer drives it.

Usage (under an X server): program_frame_rate.py COUNTED_PROGRAM SCENE_FILE [SECONDS]
The counted build prints "frames N at T ms in NAME" twice a second; the file is the last row of
the scene list, which the [ key reaches from the first.
"""

import re
import subprocess
import sys
import time

REPORT = re.compile(r"^frames (\d+) at (\d+) ms in File", re.M)


def main():
    program, scene_file = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    with subprocess.Popen([program, scene_file], stdout=subprocess.PIPE, text=True) as app:
        window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(app.pid), "--name", "Box2D"],
                                capture_output=True, text=True, timeout=30).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "bracketleft"], check=True)
        # Let the world load and the first frames pass, then measure.
        time.sleep(2.0 + seconds)
        app.terminate()
        output = app.communicate(timeout=30)[0]
    found = [(int(f), int(t)) for f, t in REPORT.findall(output)]
    if len(found) < 4:
        sys.exit("the program reported too few frames in the file's scene")
    (f0, t0), (f1, t1) = found[2], found[-1]
    print("%.1f frames per second over %.1f s" % (1000.0 * (f1 - f0) / (t1 - t0), (t1 - t0) / 1000.0))


if __name__ == "__main__":
    main()
