"""The program's own arguments: --help lists arguments, keys and scenes with their sentences,
--version the program's and the engine's versions, and an unknown argument exits with status 2."""

import os
import re
import subprocess
import unittest

from test_readme import registry_rows

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def run(*args):
    # No window is opened for these, so no display is needed.
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    return subprocess.run([os.environ["DEMO_PROGRAM"]] + list(args), capture_output=True, text=True,
                          timeout=20, env=env)


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(\w+ VERSION (\d+\.\d+\.\d+)", f.read()).group(1)


class CommandLineTest(unittest.TestCase):
    def test_help_lists_arguments_keys_and_scenes(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        text = result.stdout
        for argument in ("--data DIR", "--strict-load", "--version", "FILE.json", "DOVRAN_DEMOS_DATA",
                         "--record FILE", "--replay FILE", "--check FILE"):
            self.assertIn(argument, text)
        for key in ("Tab", "End", "arrow keys, Home", "Return", "Escape, Ctrl+[", "Ctrl+3, Ctrl+Shift+[",
                    "Shift + left drag", "wheel, z, x"):
            self.assertRegex(text, r"\n  %s +\S" % re.escape(key))
        for name, description in registry_rows():
            self.assertRegex(text, r"\n  %s +%s\n" % (re.escape(name), re.escape(description)))

    def test_version_names_the_program_and_the_engine(self):
        result = run("--version")
        self.assertEqual(result.returncode, 0)
        self.assertIn("dovran-demos %s\n" % project_version(), result.stdout)
        self.assertRegex(result.stdout, r"engine: Box2D \d+\.\d+\.\d+")

    def test_unknown_or_incomplete_arguments_exit_with_status_two(self):
        for args, said in [(["--frobnicate"], "unknown argument --frobnicate"),
                           (["-x"], "unknown argument -x"),
                           (["--data"], "--data needs a folder"),
                           (["level.json", "-geometry"], "-geometry needs a value")]:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(said, result.stderr)
                self.assertIn("--help", result.stderr)


if __name__ == "__main__":
    unittest.main()
