#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""README's protocol examples, run: each block under "## Protocol signals"
composes p.txt with the build's ddspattern, exports it as p.vcd at the
block's --rate, and decodes it with the block's sigrok-cli line, whose
output must be the block's "# " lines, exactly and in order."""

import os
import re
import shlex
import subprocess
import sys
import tempfile


def examples(readme):
    """The section's shell blocks: (compose line, decoder line, expected lines)."""
    section = readme.split("\n## Protocol signals\n", 1)[1].split("\n## ", 1)[0]
    blocks = re.findall(r"```sh\n(.*?)```", section, re.DOTALL)
    assert blocks, "no example under ## Protocol signals"
    found = []
    for block in blocks:
        commands = [line for line in block.splitlines() if line and not line.startswith("#")]
        expected = [line[2:] for line in block.splitlines() if line.startswith("# ")]
        assert len(commands) == 2 and commands[0].startswith("ddspattern compose "), block
        assert commands[1].startswith("sigrok-cli "), block
        assert expected, block
        found.append((commands[0], commands[1], expected))
    return found


def main():
    source, bin_dir = sys.argv[1], sys.argv[2]
    with open(os.path.join(source, "README.md"), encoding="utf-8") as readme:
        cases = examples(readme.read())
    environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
    failures = 0
    for compose, decode, expected in cases:
        rate = shlex.split(compose)[shlex.split(compose).index("--rate") + 1]
        with tempfile.TemporaryDirectory(prefix="readme-protocols-") as folder:
            script = (f"set -e\n{compose}\n"
                      f"ddspattern export p.txt -o p.vcd --clock {rate}\n{decode}\n")
            # The Debian build's decoders may abort at exit after a correct
            # output: the lines count, not the status.
            result = subprocess.run(["bash", "-c", script], cwd=folder, env=environment,
                                    capture_output=True, text=True, timeout=120, check=False)
            shown = [line for line in result.stdout.splitlines() if line]
            if shown != expected:
                failures += 1
                print(f"FAIL: {compose}\n  expected {expected}\n  shown    {shown}\n"
                      f"  stderr   {result.stderr.strip()}")
    print(f"{len(cases) - failures} of {len(cases)} examples decode as README shows them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
