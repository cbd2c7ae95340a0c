"""The README's scene table lists the scene table's rows, in order, with the same sentences, and
each row's picture exists."""

import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def registry_rows():
    """(name, description) of each row of app/scene_registry.cpp, in order."""
    with open(os.path.join(ROOT, "app", "scene_registry.cpp")) as f:
        source = f.read()
    return re.findall(r'\{\s*"([^"]+)"\s*,\s*\w+::Create\s*,\s*"([^"]+)"\s*\}', source)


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
        registry = registry_rows()
        self.assertEqual(len(registry), 7)
        self.assertEqual([(n, d) for n, d, _ in readme_rows()], registry)

    def test_every_scene_has_its_picture(self):
        for name, _, picture in readme_rows():
            self.assertIsNotNone(picture, name)
            self.assertTrue(os.path.isfile(os.path.join(ROOT, picture)), picture)


if __name__ == "__main__":
    unittest.main()
