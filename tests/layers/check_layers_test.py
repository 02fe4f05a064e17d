#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The layer check on small trees of its own: each case writes a few files
into a temporary tree, runs scripts/check-layers.py on it and checks its exit
status and what it names."""
import os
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
)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, status, lines in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as file:
                        file.write(text)
                run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, check=False)
                output = run.stdout + run.stderr
                self.assertEqual(run.returncode, status, output)
                for line in lines:
                    self.assertIn(line, output)


if __name__ == "__main__":
    unittest.main()
