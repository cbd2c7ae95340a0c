"""Scene files that are not plain files, given to the program: each is refused at once with a
message saying what it is, and the program neither hangs nor dies."""

import os
import subprocess
import tempfile
import unittest

from e2e import App

# Well above the reader's default limit; sparse, so it costs no disk.
OVERSIZED_BYTES = 1 << 30


def special_files(folder):
    """(what, path, expected message) for each kind, made in folder."""
    fifo = os.path.join(folder, "level-fifo.json")
    os.mkfifo(fifo)
    directory = os.path.join(folder, "level-folder.json")
    os.mkdir(directory)
    loop = os.path.join(folder, "level-loop.json")
    os.symlink(os.path.basename(loop), loop)
    oversized = os.path.join(folder, "level-huge.json")
    with open(oversized, "wb") as f:
        f.truncate(OVERSIZED_BYTES)
    return [
        ("a FIFO", fifo, "a FIFO, not a regular file"),
        ("a directory", directory, "a directory, not a regular file"),
        ("an endless device", "/dev/zero", "a device, not a regular file"),
        ("a link to itself", loop, "Too many levels of symbolic links"),
        ("a file over the size limit", oversized, "Could not open file " + oversized),
    ]


class SpecialFilesTest(unittest.TestCase):
    def test_strict_load_refuses_each_with_its_reason_and_exit_status_1(self):
        program = os.environ["DEMO_PROGRAM"]
        with tempfile.TemporaryDirectory() as folder:
            for what, path, message in special_files(folder):
                with self.subTest(what):
                    # The limit only bounds a hang; it is not what is tested.
                    done = subprocess.run([program, "--strict-load", path], capture_output=True, text=True,
                                          timeout=120, stdin=subprocess.DEVNULL)
                    self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                    self.assertIn(message, done.stdout)

    def test_the_window_shows_the_refusal_and_the_program_keeps_running(self):
        with tempfile.TemporaryDirectory() as folder:
            for what, path, message in special_files(folder)[:3]:
                with self.subTest(what), App(args=[path]) as app:
                    app.wait_frames(30)
                    self.assertTrue(app.running())
                    self.assertIn(message, app.output())
                    app.key("bracketright")
                    app.wait_frames(10)
                    app.key("Escape")
                    self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
