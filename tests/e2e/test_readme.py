"""The README's scene table lists the scene table's rows, in order, with the same sentences, and
each row's picture, found from the row's stem, exists."""

import os
import re
import unittest

import scene_rows

ROOT = scene_rows.ROOT


def registry_rows():
    """(name, description) of each row of app/scene_registry.cpp, in order."""
    return [(name, description) for name, description, _ in scene_rows.registry_rows()]


def readme_rows():
    """(name, sentence, picture path) of each row of the README's "Scenes" table."""
    with open(os.path.join(ROOT, "README.md")) as f:
        text = f.read()
    section = text.split("\n## Scenes\n", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or cells[0] in ("Scene", "---"):
            continue
        picture = re.search(r'src="([^"]+)"', cells[2])
        rows.append((cells[0], cells[1], picture.group(1) if picture else None))
    return rows


class ReadmeTest(unittest.TestCase):
    def test_scene_table_matches_the_registry(self):
        registry = scene_rows.registry_rows()
        self.assertGreater(len(registry), 0)
        self.assertEqual(readme_rows(), [(n, d, scene_rows.picture(stem)) for n, d, stem in registry])

    def test_every_scene_has_its_picture(self):
        for name, _, picture in readme_rows():
            self.assertIsNotNone(picture, name)
            self.assertTrue(os.path.isfile(os.path.join(ROOT, picture)), picture)


if __name__ == "__main__":
    unittest.main()
