#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""README's table of dependencies names exactly the packages of the
Makefile's lists, each under the list it is in."""

import re
import sys


def makefile_lists(text):
    """The package lists of the Makefile: {name: set of packages}."""
    lists = {}
    for name in ("PACKAGES", "TEST_PACKAGES", "PACKAGING_PACKAGES"):
        match = re.search(r"^%s := ((?:.*\\\n)*.*)$" % name, text, re.MULTILINE)
        assert match, f"the Makefile has no {name}"
        lists[name] = set(match.group(1).replace("\\\n", " ").split())
    return lists


def readme_table(text):
    """The rows of the table under "## Dependencies": {list: set of packages}."""
    section = text.split("\n## Dependencies\n", 1)[1].split("\n## ", 1)[0]
    table = {}
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[1].startswith("`"):
            continue
        packages = set(re.findall(r"`([^`]+)`", cells[0]))
        listed = cells[1].strip("`")
        table.setdefault(listed, set()).update(packages)
    return table


def main(source):
    with open(f"{source}/Makefile", encoding="utf-8") as makefile:
        lists = makefile_lists(makefile.read())
    with open(f"{source}/README.md", encoding="utf-8") as readme:
        table = readme_table(readme.read())
    failed = False
    for name, packages in lists.items():
        named = table.get(name, set())
        for package in sorted(packages - named):
            print(f"README's Dependencies does not name {package} ({name})")
            failed = True
        for package in sorted(named - packages):
            print(f"README's Dependencies names {package} under {name}, which the Makefile does not")
            failed = True
    for name in sorted(set(table) - set(lists)):
        print(f"README's Dependencies names a list the Makefile does not have: {name}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
