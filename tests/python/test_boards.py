# SPDX-License-Identifier: MIT
"""boards() on the recording board, whose answers the test sets, and
against `ddsstream --list` for the same simulated boards."""

import os
import subprocess
import sys

import pytest

import ddsgen
from conftest import run_program

# Boards the recording board reports: (mask, {index: (product id, name
# bytes)}) and the (index, name, product id, list line) boards() gives, by
# the window's rules for names.
CASES = [
    ("NoBoard", 0, {}, []),
    ("Default", None, {}, [(0, "Recording board", 0x1234, "0: Recording board[1234]")]),
    ("SeveralInIndexOrder", (1 << 31) | (1 << 5) | (1 << 1),
     {1: (0x12, b"One"), 5: (0xABCDE, b"Five: the second"), 31: (0x1610, b"Last")},
     [(1, "One", 0x12, "1: One[0012]"),
      (5, "Five: the second", 0xABCDE, "5: Five: the second[ABCDE]"),
      (31, "Last", 0x1610, "31: Last[1610]")]),
    ("NulEndsTheName", 1, {0: (1, b"Board\0hidden")}, [(0, "Board", 1, "0: Board[0001]")]),
    ("BytesThatAreNotUtf8", 1, {0: (1, b"A\xffB")}, [(0, "A\ufffdB", 1, "0: A\ufffdB[0001]")]),
    ("ControlCharacters", 1, {0: (1, b"A\nB\tC")},
     [(0, "A\ufffdB\ufffdC", 1, "0: A\ufffdB\ufffdC[0001]")]),
    ("BidirectionalOverride", 1, {0: (1, "A\u202eB".encode())},
     [(0, "A\ufffdB", 1, "0: A\ufffdB[0001]")]),
    ("Utf8Name", 1, {0: (7, "Kanal µ".encode())}, [(0, "Kanal µ", 7, "0: Kanal µ[0007]")]),
]


@pytest.mark.parametrize("mask,infos,expected", [case[1:] for case in CASES],
                         ids=[case[0] for case in CASES])
def test_boards_by_the_windows_rules(board, mask, infos, expected):
    if mask is not None:
        board.set_devices(mask)
    for index, (product_id, name) in infos.items():
        board.set_device_info(index, product_id, name)
    found = ddsgen.boards()
    assert [tuple(b) for b in found] == expected
    assert [str(b) for b in found] == [case[3] for case in expected]
    assert all(isinstance(b, ddsgen.Board) for b in found)


def test_readable_repr(board):
    assert repr(ddsgen.boards()) == "[Board(index=0, name='Recording board', product_id=0x1234)]"


def test_boards_are_detected_afresh(board):
    assert len(ddsgen.boards()) == 1
    board.set_devices(0b110)
    assert [b.index for b in ddsgen.boards()] == [1, 2]


@pytest.mark.parametrize("boards,count", [("", 0), ("0:Name A:1F,5:Other:12345", 2),
                                          ("3:Üml\u00e4ut:ABCD,7:x:1", 2)])
def test_same_lines_as_ddsstream_list(boards, count):
    """The simulated board (the shipped library, in a child process) with
    the given boards: boards() shows the lines `ddsstream --list` prints."""
    env = dict(os.environ, VELMAR_SIM_BOARDS=boards)
    del env["LD_LIBRARY_PATH"]
    script = "import ddsgen\nfor b in ddsgen.boards(): print(b)\n"
    ours = subprocess.run([sys.executable, "-c", script], capture_output=True, env=env,
                          timeout=60, check=True)
    listed = run_program("ddsstream", "--list", env=env)
    assert ours.stdout.decode() == listed.stdout.decode()
    assert len(ours.stdout.splitlines()) == count
