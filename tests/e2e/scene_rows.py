"""The scene table's rows as app/scene_registry.cpp holds them, and the README's table made from them.

Each row's stem names the scene's golden files: tests/data/replays/STEM.rec, the reference pictures
tests/data/pictures/STEM_*.png and the README's pictures docs/screenshots/STEM.png and, with the
panel's plots open, docs/screenshots/STEM_plots.png."""

import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ROW = re.compile(r'\{\s*"([^"]+)"\s*,\s*\w+::Create\s*,\s*"([^"]+)"\s*,\s*"(\w+)"\s*\}')


def registry_rows():
    """(name, description, stem) of each row, in order."""
    with open(os.path.join(ROOT, "app", "scene_registry.cpp")) as f:
        source = f.read()
    rows = ROW.findall(source)
    # Every factory in the table is a row this pattern read: none is skipped unseen.
    if len(rows) != source.count("::Create"):
        raise ValueError("app/scene_registry.cpp: a row does not read as {name, factory, description, stem}")
    return rows


def picture(stem):
    return f"docs/screenshots/{stem}.png"


def plots_picture(stem):
    return f"docs/screenshots/{stem}_plots.png"


def readme_table(rows):
    """The README's "Scenes" table for these rows."""
    lines = ["| Scene | What it shows | Picture | With its plots |", "|---|---|---|---|"]
    for name, description, stem in rows:
        lines.append(f'| {name} | {description} | <img src="{picture(stem)}" width="320" alt="{name}"> '
                     f'| <img src="{plots_picture(stem)}" width="320" alt="{name} with its plots"> |')
    return "\n".join(lines) + "\n"


def write_readme_table(path=os.path.join(ROOT, "README.md")):
    """Replaces the table of the README's "Scenes" section with the registry's rows."""
    with open(path) as f:
        text = f.read()
    head, section = text.split("\n## Scenes\n", 1)
    body, rest = section.split("\n## ", 1)
    table = re.compile(r"^\| Scene \|.*?(?=^[^|]|\Z)", re.S | re.M)
    if not table.search(body):
        raise ValueError(f"{path}: no table in the Scenes section")
    body = table.sub(lambda _: readme_table(registry_rows()), body, count=1)
    with open(path, "w") as f:
        f.write(head + "\n## Scenes\n" + body + "\n## " + rest)
