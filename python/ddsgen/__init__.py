# SPDX-License-Identifier: MIT
"""Scripting the ddsgen pattern generator: its boards and its pattern files.

The same libraries as the window and ``ddsstream`` underneath:

- ``boards()`` lists the boards that the driver library (libVelmar.so)
  reports, as the window's device list and ``ddsstream --list`` show them;
- ``load_pattern(path)`` loads a pattern file exactly as the window loads
  DDS.txt, into a numpy array of uint16 words;
- ``check_pattern(path)`` checks it as ``ddspattern check`` does;
- ``compose(*signals, rate_khz=None, words=None)`` composes a port of
  signals (clocks, counters, protocol signals) as ``ddspattern compose``
  does, into the same words;
- ``Run(...)`` runs a pattern (a file, or an array of words) on a board as
  ``ddsstream`` does, through the same run object: a context manager whose
  ``intervals()`` and ``summary()`` are the objects of ``ddsstream --json``.

A sweep over clocks, printing each run's 99th percentile frame interval::

    import ddsgen

    for clock in (10000, 20000, 40000):
        with ddsgen.Run(clock_khz=clock, pattern="DDS.txt", frames=200) as run:
            run.wait()
        print(clock, "kHz:", run.summary()["interval_seconds"]["p99"], "s")

Errors are typed: ``Error`` is the base of ``PatternError`` (a file that does
not load, with the window's message and the failing line) and ``BoardError``,
whose ``StopTimeout`` says that ``Run.stop(timeout=...)`` gave up on a frame
the board held.
"""

import os
from typing import List, NamedTuple, Optional, Union

from ddsgen._errors import BoardError, Error, PatternError, StopTimeout
from ddsgen import _ddsgen

__all__ = ["Board", "BoardError", "Error", "PatternCheck", "PatternError", "Run",
           "StopTimeout", "boards", "check_pattern", "compose", "load_pattern"]

Run = _ddsgen.Run

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


class Board(NamedTuple):
    """A board the driver library reports.

    ``index`` is its driver index (0 to 31), ``name`` its name as the window
    shows it (up to its first NUL byte; bytes that are not UTF-8, control
    characters and bidirectional overrides as U+FFFD), ``product_id`` its
    product id. str(board) is its line in the window's device list,
    ``"0: Recording board[1234]"``.
    """

    index: int
    name: str
    product_id: int
    line: str

    def __repr__(self) -> str:
        return (f"Board(index={self.index}, name={self.name!r}, "
                f"product_id=0x{self.product_id:04X})")

    def __str__(self) -> str:
        return self.line


class PatternCheck(NamedTuple):
    """What ``check_pattern`` found: the file's lines and the words they make,
    as ``ddspattern check`` reports them (``FILE: N lines, M words``), and
    the runs of equal words the table is kept as."""

    path: str
    lines: int
    words: int
    runs: int


def boards() -> List[Board]:
    """The boards the driver library reports, by ascending index.

    Detects them afresh at each call, by the rules of the window's device
    list and ``ddsstream --list``; the last one is the board a run takes by
    default. An empty list when there is none. Call it from the thread that
    drives the boards (the one that starts runs).
    """
    return [Board(*found) for found in _ddsgen._detect_boards()]


def load_pattern(path: PathLike):
    """The words of a pattern file, loaded as the window loads DDS.txt.

    Returns a new one-dimensional ``numpy.ndarray`` of ``uint16``, one
    element a word (empty for a file of no words, which loads but cannot be
    run). A file that does not load raises ``PatternError`` with the
    window's message and the failing line's number (``.line``). Any thread;
    the load does not hold the GIL.
    """
    return _ddsgen._load_pattern(path)


def check_pattern(path: PathLike) -> PatternCheck:
    """Checks a pattern file as ``ddspattern check`` does.

    Returns a ``PatternCheck`` of its lines, words and runs. A file that
    does not load raises ``PatternError`` as ``load_pattern`` does; so does
    one that loads into no words (``.line`` None), since no run can start on
    it. Any thread.
    """
    lines, words, runs = _ddsgen._check_pattern(path)
    return PatternCheck(os.fsdecode(path), lines, words, runs)


def compose(*signals: str, rate_khz: Optional[int] = None,
            words: Optional[int] = None):
    """A port composed of signals, as ``ddspattern compose`` composes it.

    Each signal is a string as compose takes it, the option and its value:
    ``"--clock 0:4"``, ``"--uart 3:baud=115200,text=Hello"``. ``rate_khz``
    is the clock the pattern will be streamed at (1 to 40000), which the
    signals given in time need; ``words`` cuts or stretches the table as
    ``--words`` does. Returns a new one-dimensional ``numpy.ndarray`` of
    ``uint16``, equal to the words of compose's output, built from the runs
    as they are generated (no copy of the table in between). A port that
    cannot be composed raises ``ValueError`` with compose's message. Any
    thread; composing does not hold the GIL.
    """
    return _ddsgen._compose(list(signals), rate_khz, words)
