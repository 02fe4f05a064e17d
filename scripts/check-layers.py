#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Refuses an include that runs up a layer, folders that include each other,
and an include of a folder whose target the including file's does not link.

Reads every #include "..." of the tree's C and C++ sources (not tests/, which
may include anything, nor build trees) and fails, naming file and line, when a
folder includes a folder of a higher layer, or when folders include each other
in a loop, even within one layer.

Reads the CMakeLists.txt beside the sources too: each folder of sources is one
target named after it (its path with "_" for "/", report/readout is
report_readout), and fails when a folder has none, when a file includes a
folder whose target the file's own target does not link itself (PUBLIC,
PRIVATE or INTERFACE), or when a target links one of a higher layer. A file
belongs to the target that lists it, else to its folder's.

Usage: check-layers.py [ROOT]   (ROOT: the source tree, by default this
script's own)
"""
import os
import re
import sys

# The layers from the ground up: the one place they are written down. A folder belongs to the layer of the longest
# name here that its path starts with; it may include its own layer and those
# below.
LAYERS = (
    ("ground", ("platform", "text", "scpi", "pattern", "board")),
    ("pattern files", ("generate", "interchange")),
    ("pipeline", ("stream", "discovery", "run")),
    ("report", ("report",)),
    ("front-end models", ("runcontrol", "timing")),
    ("window's libraries", ("plot", "preview", "app/locale", "app/statistics", "app/compose",
                            "app/patternview", "app/pattern")),
    ("window", ("app",)),
    ("programs", ("app/screenshot", "tools", "bench", "python")),
)

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
COMMAND = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
TARGET_COMMANDS = {"add_library", "add_executable", "pybind11_add_module"}
# Words of a target's definition that are not its sources.
TARGET_WORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "EXCLUDE_FROM_ALL", "NO_EXTRAS",
                "THIN_LTO", "OPT_SIZE", "WITHOUT_SOABI"}
LINK_SCOPES = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE"}


def layer_of(folder):
    """The index and name of the folder's layer, or None when none names it."""
    best = None
    for index, (name, prefixes) in enumerate(LAYERS):
        for prefix in prefixes:
            if folder == prefix or folder.startswith(prefix + "/"):
                if best is None or len(prefix) > best[2]:
                    best = (index, name, len(prefix))
    return None if best is None else best[:2]


def target_of_folder(folder):
    """The name of a folder's own target: its path with "_" for "/"."""
    return folder.replace("/", "_")


def cmake_commands(text):
    """(command, [arguments]) of a CMake file, comments left out. Enough of
    CMake's syntax for the tree's own files: arguments split at blanks,
    quotes taken off, parentheses within the arguments balanced."""
    text = re.sub(r"#[^\n]*", "", text)
    position = 0
    while True:
        match = COMMAND.search(text, position)
        if match is None:
            return
        depth, end = 1, match.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        arguments = [word.strip('"') for word in text[match.end() : end - 1].split()]
        yield match.group(1).lower(), arguments
        position = end


class Targets:
    """The targets the tree's CMakeLists.txt files define: where each is
    defined, its sources and the targets it links."""

    def __init__(self, root):
        self.folder = {}  # target -> folder of its CMakeLists.txt
        self.links = {}  # target -> {(linked target, line)}
        self.owner = {}  # source file -> target that lists it
        for folder in cmake_folders(root):
            with open(os.path.join(root, folder, "CMakeLists.txt"), encoding="utf-8", errors="replace") as file:
                commands = list(cmake_commands(file.read()))
            for command, arguments in commands:
                if command in TARGET_COMMANDS and arguments:
                    name = arguments[0]
                    self.folder.setdefault(name, folder)
                    self.links.setdefault(name, set())
                    for word in arguments[1:]:
                        if word not in TARGET_WORDS and "$" not in word:
                            self.owner[os.path.normpath(os.path.join(folder, word))] = name
            for command, arguments in commands:
                if command == "target_sources" and arguments:
                    for word in arguments[1:]:
                        if word not in LINK_SCOPES and "$" not in word:
                            self.owner[os.path.normpath(os.path.join(folder, word))] = arguments[0]
                elif command == "target_link_libraries" and arguments:
                    self.links.setdefault(arguments[0], set()).update(
                        word for word in arguments[1:] if word not in LINK_SCOPES
                    )

    def of_file(self, file):
        """The target a source file is built into."""
        return self.owner.get(file, target_of_folder(os.path.dirname(file)))


def cmake_folders(root):
    """The folders of root (not tests/, nor build trees) with a CMakeLists.txt."""
    for path, dirs, names in os.walk(root):
        relative = os.path.normpath(os.path.relpath(path, root))
        if relative == "tests" or is_build_tree(path, names):
            dirs[:] = []
            continue
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        if relative != "." and "CMakeLists.txt" in names:
            yield relative


def is_build_tree(path, names):
    base = os.path.basename(path)
    return "CMakeCache.txt" in names or base == "build" or base.startswith("build-")


def sources(root):
    """Each source file's path relative to root, in a stable order."""
    for path, dirs, names in os.walk(root):
        relative = os.path.relpath(path, root)
        if relative == "tests" or is_build_tree(path, names):
            dirs[:] = []
            continue
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(relative, name))


def resolve(root, including, written):
    """The included file relative to root, or None when it is not the tree's.

    Includes are written from the tree's root; a bare name or one starting
    with ../ is taken from the including file's folder."""
    here = os.path.dirname(including)
    candidates = [written, os.path.join(here, written)]
    if "/" not in written or written.startswith("."):
        candidates.reverse()
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def includes(root, files):
    """(file, line, written, included file) for each include of the tree's."""
    for file in files:
        with open(os.path.join(root, file), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                match = INCLUDE.match(text)
                if match:
                    target = resolve(root, file, match.group(1))
                    if target is not None:
                        yield file, number, match.group(1), target


def folder_loops(edges):
    """The groups of two or more folders that include each other in a loop
    (strongly connected components of the folder graph)."""
    graph = {}
    for source, target in edges:
        graph.setdefault(source, set()).add(target)
        graph.setdefault(target, set())
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(folder):
        index[folder] = low[folder] = len(index)
        stack.append(folder)
        on_stack.add(folder)
        for next_folder in sorted(graph[folder]):
            if next_folder not in index:
                visit(next_folder)
                low[folder] = min(low[folder], low[next_folder])
            elif next_folder in on_stack:
                low[folder] = min(low[folder], index[next_folder])
        if low[folder] == index[folder]:
            group = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.add(member)
                if member == folder:
                    break
            if len(group) > 1:
                groups.append(group)

    for folder in sorted(graph):
        if folder not in index:
            visit(folder)
    return groups


def check(root):
    """The complaints about the tree at root, one line each."""
    files = list(sources(root))
    complaints = []
    unplaced = sorted({os.path.dirname(f) for f in files if layer_of(os.path.dirname(f)) is None})
    for folder in unplaced:
        complaints.append(f"{folder or '.'}/: a folder of sources in no layer (place it in LAYERS of {sys.argv[0]})")

    targets = Targets(root)
    folders = sorted({os.path.dirname(f) for f in files if os.path.dirname(f)})
    for folder in folders:
        name = target_of_folder(folder)
        if targets.folder.get(name) != folder:
            complaints.append(f"{folder}/: a folder of sources without its target {name} ({folder}/CMakeLists.txt)")
    for name, linked in sorted(targets.links.items()):
        folder = targets.folder.get(name)
        if folder is None or layer_of(folder) is None:
            continue
        for other in sorted(linked):
            other_folder = targets.folder.get(other)
            if other_folder is None or layer_of(other_folder) is None:
                continue
            if layer_of(other_folder)[0] > layer_of(folder)[0]:
                complaints.append(
                    f'{folder}/CMakeLists.txt: {name} links {other}, which runs up from the layer '
                    f'"{layer_of(folder)[1]}" ({folder}/) to "{layer_of(other_folder)[1]}" ({other_folder}/)'
                )

    first_include = {}  # (folder, folder) -> "file:line"
    for file, line, written, target in includes(root, files):
        source, destination = os.path.dirname(file), os.path.dirname(target)
        own, needed = targets.of_file(file), target_of_folder(destination)
        if own != needed and needed in targets.folder and needed not in targets.links.get(own, ()):
            complaints.append(
                f'{file}:{line}: includes "{written}" of {destination}/, whose target {needed} '
                f"{own} does not link ({targets.folder.get(own, source)}/CMakeLists.txt)"
            )
        if source == destination:
            continue
        first_include.setdefault((source, destination), f"{file}:{line}")
        source_layer, destination_layer = layer_of(source), layer_of(destination)
        if source_layer is None or destination_layer is None:
            continue
        if destination_layer[0] > source_layer[0]:
            complaints.append(
                f'{file}:{line}: includes "{written}", which runs up from the layer '
                f'"{source_layer[1]}" ({source}/) to "{destination_layer[1]}" ({destination}/)'
            )

    # Folders as they nest (app/ and app/statistics/) and as the tree's top
    # folders (app/ with all below it) may not include each other.
    top_include = {}
    for (source, destination), where in sorted(first_include.items()):
        top = (source.split("/")[0], destination.split("/")[0])
        if top[0] != top[1]:
            top_include.setdefault(top, where)
    for ties in (first_include, top_include):
        for group in folder_loops(ties):
            names = ", ".join(f"{folder}/" for folder in sorted(group))
            how = "; ".join(
                f"{where} includes {destination}/"
                for (source, destination), where in sorted(ties.items())
                if source in group and destination in group
            )
            complaints.append(f"folders that include each other: {names} ({how})")
    return complaints


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    complaints = check(os.path.abspath(root))
    for complaint in complaints:
        print(complaint, file=sys.stderr)
    if complaints:
        print(f"check-layers: {len(complaints)} thing(s) against the layers", file=sys.stderr)
        return 1
    print(
        "check-layers: no include runs up a layer, no folders include each other, "
        "every include's target is linked"
    )
    return 0


if __name__ == "__main__":
    sys.exit(main())
