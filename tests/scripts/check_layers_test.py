#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The layer check on small trees of its own: each case writes a few files
into a temporary tree, runs scripts/check-layers.py on it and checks its exit
status and what it names. A folder of sources the case gives no
CMakeLists.txt gets one: its target, named after it, linking the targets of
the folders its files include, so that only the cases about targets and
links are about them."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

# name, {file: text}, exit status, lines the output must hold
CASES = (
    (
        "includes that point down pass",
        {
            "stream/Queue.h": "",
            "run/Session.cpp": '#include "stream/Queue.h"\n',
            "report/readout/Texts.h": '#include "run/Session.h"\n',
            "run/Session.h": "",
            "app/Window.cpp": '#include "report/readout/Texts.h"\n#include "Window.h"\n',
            "app/Window.h": "",
            "app/screenshot/main.cpp": '#include "app/Window.h"\n',
        },
        0,
        ("no include runs up a layer",),
    ),
    (
        "an include from a lower layer into a higher one fails",
        {
            "app/Window.h": "",
            "stream/Queue.cpp": '// a frame queue\n#include "app/Window.h"\n',
        },
        1,
        ('stream/Queue.cpp:2: includes "app/Window.h", which runs up from the layer "pipeline" (stream/) to "window" (app/)',),
    ),
    (
        "a window library including the window fails",
        {
            "app/Window.h": "",
            "app/statistics/Plot.cpp": '#include "../Window.h"\n',
        },
        1,
        ('app/statistics/Plot.cpp:1: includes "../Window.h", which runs up from the layer',),
    ),
    (
        "two folders of one layer including each other fail",
        {
            "run/Session.h": '#include "stream/Queue.h"\n',
            "stream/Queue.h": "",
            "stream/Thread.cpp": '#include "run/Session.h"\n',
        },
        1,
        (
            "folders that include each other: run/, stream/ "
            "(run/Session.h:1 includes stream/; stream/Thread.cpp:1 includes run/)",
        ),
    ),
    (
        "a loop through three folders fails",
        {
            "stream/A.h": '#include "run/B.h"\n',
            "run/B.h": '#include "discovery/C.h"\n',
            "discovery/C.h": '#include "stream/A.h"\n',
        },
        1,
        ("folders that include each other: discovery/, run/, stream/",),
    ),
    (
        "top folders including each other through different sub-folders fail",
        {
            "tools/ddsstream/Run.h": "",
            "app/screenshot/main.cpp": '#include "tools/ddsstream/Run.h"\n',
            "app/screenshot/Shot.h": "",
            "tools/ddspattern/Preview.cpp": '#include "app/screenshot/Shot.h"\n',
        },
        1,
        (
            "folders that include each other: app/, tools/ "
            "(app/screenshot/main.cpp:1 includes tools/; tools/ddspattern/Preview.cpp:1 includes app/)",
        ),
    ),
    (
        "a folder of sources in no layer fails",
        {"gadgets/Gadget.cpp": ""},
        1,
        ("gadgets/: a folder of sources in no layer",),
    ),
    (
        "a library of the ground is included from the layers above",
        {
            "text/Printable.h": "",
            "report/runreport/Text.cpp": '#include "text/Printable.h"\n',
            "tools/ddsstream/Main.cpp": '#include "report/runreport/Text.h"\n',
            "report/runreport/Text.h": "",
        },
        0,
        (),
    ),
    (
        "tests, build trees and includes from outside the tree are not read",
        {
            "app/Window.h": "",
            "tests/window/WindowTest.cpp": '#include "app/Window.h"\n',
            "build/generated/Version.h": '#include "app/Window.h"\n',
            "build/CMakeCache.txt": "",
            "platform/Clock.cpp": '#include "gtest/gtest.h"\n#include <QObject>\n',
        },
        0,
        (),
    ),
    (
        "a folder of sources without its target fails",
        {
            "report/readout/Texts.cpp": "",
            "report/readout/CMakeLists.txt": "add_library(readout STATIC Texts.cpp)\n",
        },
        1,
        ("report/readout/: a folder of sources without its target report_readout (report/readout/CMakeLists.txt)",),
    ),
    (
        "an include of a folder whose target is not linked fails, even when a linked one links it",
        {
            "platform/Clock.h": "",
            "platform/CMakeLists.txt": "add_library(platform STATIC Clock.h)\n",
            "stream/Queue.h": '#include "platform/Clock.h"\n',
            "stream/CMakeLists.txt": "add_library(stream STATIC Queue.h)\ntarget_link_libraries(stream PUBLIC platform)\n",
            "run/Session.cpp": '#include "stream/Queue.h"\n#include "platform/Clock.h"\n',
            "run/CMakeLists.txt": "# the session\nadd_library(run STATIC Session.cpp)\n"
            "target_link_libraries(run PUBLIC stream) # platform comes with stream\n",
        },
        1,
        (
            'run/Session.cpp:2: includes "platform/Clock.h" of platform/, whose target platform '
            "run does not link (run/CMakeLists.txt)",
        ),
    ),
    (
        "a program's file belongs to the program, which links the folder's library",
        {
            "tools/ddsstream/Run.h": "",
            "tools/ddsstream/main.cpp": '#include "tools/ddsstream/Run.h"\n',
            "tools/ddsstream/CMakeLists.txt": "add_library(tools_ddsstream STATIC\n  Run.h)\n"
            "add_executable(ddsstream main.cpp)\n",
        },
        1,
        (
            'tools/ddsstream/main.cpp:1: includes "tools/ddsstream/Run.h" of tools/ddsstream/, whose '
            "target tools_ddsstream ddsstream does not link (tools/ddsstream/CMakeLists.txt)",
        ),
    ),
    (
        "links of every scope, of target_sources files and of programs pass",
        {
            "text/Printable.h": "",
            "text/CMakeLists.txt": "add_library(text INTERFACE)\n",
            "pattern/Load.cpp": '#include "text/Printable.h"\n',
            "pattern/Extra.cpp": '#include "text/Printable.h"\n',
            "pattern/CMakeLists.txt": 'add_library(pattern STATIC Load.cpp)\nif(TARGET text)\n'
            "  target_sources(pattern PRIVATE Extra.cpp)\n  target_link_libraries(pattern PRIVATE\n"
            '    text)\nendif()\ntarget_compile_definitions(pattern PRIVATE V="$<CONFIG>")\n',
            "tools/ddspattern/main.cpp": '#include "pattern/Load.h"\n',
            "pattern/Load.h": "",
            "tools/ddspattern/CMakeLists.txt": "add_library(tools_ddspattern INTERFACE)\n"
            "add_executable(ddspattern main.cpp)\ntarget_link_libraries(ddspattern PRIVATE pattern)\n",
        },
        0,
        ("every include's target is linked",),
    ),
    (
        "a target linking one of a higher layer fails",
        {
            "app/Window.h": "",
            "app/CMakeLists.txt": "add_library(app STATIC Window.h)\n",
            "stream/Queue.cpp": "",
            "stream/CMakeLists.txt": "add_library(stream STATIC Queue.cpp)\ntarget_link_libraries(stream PRIVATE app)\n",
        },
        1,
        ('stream/CMakeLists.txt: stream links app, which runs up from the layer "pipeline" (stream/) to "window" (app/)',),
    ),
)

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)/[^/"]+"', re.MULTILINE)


def add_default_targets(root, files):
    """A CMakeLists.txt for each folder of sources without one (not tests/
    nor build trees): its target linking the targets of the folders it
    includes."""
    folders = {}
    for path, text in files.items():
        folder = os.path.dirname(path)
        if not path.endswith((".cpp", ".h")) or not folder or folder.split("/")[0] in ("tests", "build"):
            continue
        linked = folders.setdefault(folder, set())
        linked.update(f.replace("/", "_") for f in INCLUDE.findall(text) if f != folder)
    for folder, linked in folders.items():
        if f"{folder}/CMakeLists.txt" in files:
            continue
        name = folder.replace("/", "_")
        text = f"add_library({name} STATIC)\n"
        if linked:
            text += f"target_link_libraries({name} PRIVATE {' '.join(sorted(linked))})\n"
        with open(os.path.join(root, folder, "CMakeLists.txt"), "w", encoding="utf-8") as file:
            file.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, status, lines in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as file:
                        file.write(text)
                add_default_targets(root, files)
                run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, check=False)
                output = run.stdout + run.stderr
                self.assertEqual(run.returncode, status, output)
                for line in lines:
                    self.assertIn(line, output)


if __name__ == "__main__":
    unittest.main()
