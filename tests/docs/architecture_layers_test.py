#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""docs/architecture.md's table of folders by layer says what LAYERS of
scripts/check-layers.py says: every folder of sources once, on its layer,
and no folder the tree does not have."""

import importlib.util
import os
import re
import sys


def check_layers(source):
    """scripts/check-layers.py as a module."""
    found = importlib.util.spec_from_file_location("check_layers", f"{source}/scripts/check-layers.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def table(text):
    """The rows of the table of folders: [(layer, folder)]."""
    rows = []
    for line in text.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) == 3 and re.fullmatch(r"`[a-z/_]+/`", cells[1]):
            rows.append((cells[0], cells[1].strip("`").rstrip("/")))
    return rows


def main(source):
    layers = check_layers(source)
    folders = sorted({os.path.dirname(f) for f in layers.sources(source) if os.path.dirname(f)})
    with open(f"{source}/docs/architecture.md", encoding="utf-8") as page:
        rows = table(page.read())
    failed = False
    said = {}
    for layer, folder in rows:
        if folder in said:
            print(f"docs/architecture.md names {folder}/ twice")
            failed = True
        said[folder] = layer
    for folder in folders:
        declared = layers.layer_of(folder)[1]
        if folder not in said:
            print(f"docs/architecture.md does not name {folder}/ (layer {declared!r})")
            failed = True
        elif said[folder] != declared:
            print(f"docs/architecture.md puts {folder}/ on {said[folder]!r}; LAYERS on {declared!r}")
            failed = True
    for folder in sorted(set(said) - set(folders)):
        print(f"docs/architecture.md names {folder}/, which holds no sources")
        failed = True
    if not rows:
        print("docs/architecture.md has no table of folders")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
