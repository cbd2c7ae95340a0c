"""The README's scene table lists the scene table's rows, in order, with the same sentences, and
each row's picture, found from the row's stem, exists; its input table lists the inputs the
program's --help lists."""

import os
import re
import subprocess
import unittest

import scene_rows

ROOT = scene_rows.ROOT


def registry_rows():
    """(name, description) of each row of app/scene_registry.cpp, in order."""
    return [(name, description) for name, description, _ in scene_rows.registry_rows()]


def readme_rows():
    """(name, sentence, picture path, plots picture path) of each row of the README's "Scenes" table."""
    with open(os.path.join(ROOT, "README.md")) as f:
        text = f.read()
    section = text.split("\n## Scenes\n", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 4 or cells[0] in ("Scene", "---"):
            continue
        pictures = [re.search(r'src="([^"]+)"', cell) for cell in cells[2:]]
        rows.append((cells[0], cells[1]) + tuple(p.group(1) if p else None for p in pictures))
    return rows


def input_name(text):
    """An input as both lists name it: without code marks and without a closing remark in
    parentheses, which the README may word at more length."""
    text = re.sub(r"\s*\(.*\)\s*$", "", text.replace("`", ""))
    return " ".join(text.split())


def help_inputs():
    """The inputs of the "Keys and mouse:" block of the program's --help, in order."""
    program = os.environ.get("DEMO_PROGRAM")
    if not program:
        raise RuntimeError("DEMO_PROGRAM is not set")
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    block = text.split("\nKeys and mouse:\n", 1)[1].split("\n\n", 1)[0]
    return [input_name(re.split(r"\s{2,}", line.strip())[0]) for line in block.splitlines()]


def readme_inputs():
    """The Input column of the README's table under "Using the program", in order."""
    with open(os.path.join(ROOT, "README.md")) as f:
        text = f.read()
    section = text.split("\n## Using the program\n", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        if not line.startswith("|"):
            continue
        cell = line.strip().strip("|").split(" | ")[0].strip()
        if cell not in ("Input", "---|---"):
            rows.append(input_name(cell))
    return rows


class ReadmeTest(unittest.TestCase):
    def test_input_table_lists_every_input_of_the_help(self):
        inputs = help_inputs()
        self.assertGreater(len(inputs), 10)
        self.assertEqual(readme_inputs(), inputs)

    def test_scene_table_matches_the_registry(self):
        registry = scene_rows.registry_rows()
        self.assertGreater(len(registry), 0)
        self.assertEqual(readme_rows(), [(n, d, scene_rows.picture(stem), scene_rows.plots_picture(stem))
                                         for n, d, stem in registry])

    def test_every_scene_has_its_pictures(self):
        for name, _, *pictures in readme_rows():
            for picture in pictures:
                self.assertIsNotNone(picture, name)
                self.assertTrue(os.path.isfile(os.path.join(ROOT, picture)), picture)


if __name__ == "__main__":
    unittest.main()
