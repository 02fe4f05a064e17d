# SPDX-License-Identifier: MIT
# Type stubs of the ddsgen module (PEP 561: py.typed marks the package).
import os
from types import TracebackType
from typing import Any, Dict, Iterator, List, NamedTuple, Optional, Type, Union

import numpy
import numpy.typing

PathLike = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

class Error(Exception):
    """Base of every error the ddsgen module raises itself."""

class PatternError(Error):
    """A pattern file that does not load, with the window's own message."""

    line: Optional[int]
    path: Optional[PathLike]
    def __init__(self, message: str, line: Optional[int] = ..., path: Optional[PathLike] = ...) -> None: ...

class BoardError(Error):
    """A board that cannot be used: none, none at the index, or in use."""

class StopTimeout(BoardError):
    """Run.stop(timeout=...) gave up waiting for a frame the board held."""

class Board(NamedTuple):
    """A board the driver library reports."""

    index: int
    name: str
    product_id: int
    line: str

class PatternCheck(NamedTuple):
    """A pattern file's lines, words and runs, as ddspattern check counts them."""

    path: str
    lines: int
    words: int
    runs: int

def boards() -> List[Board]:
    """The boards the driver library reports, by ascending index."""

def load_pattern(path: PathLike) -> numpy.typing.NDArray[numpy.uint16]:
    """The words of a pattern file, loaded as the window loads DDS.txt."""

def check_pattern(path: PathLike) -> PatternCheck:
    """Checks a pattern file as ddspattern check does."""

def compose(
    *signals: str, rate_khz: Optional[int] = None, words: Optional[int] = None
) -> numpy.typing.NDArray[numpy.uint16]:
    """A port composed of signals, as ddspattern compose composes it."""

class Run:
    """One run of a pattern on a board, as ddsstream runs it."""

    def __init__(
        self,
        device: Optional[int] = None,
        clock_khz: int = 0,
        pattern: Union[PathLike, numpy.typing.ArrayLike] = "DDS.txt",
        frames: Optional[int] = None,
        words: Optional[int] = None,
        seconds: Optional[float] = None,
        interval: float = 1.0,
    ) -> None: ...
    def start(self) -> None:
        """Starts the run; raises BoardError or PatternError."""
    def stop(self, timeout: Optional[float] = None) -> None:
        """Stops the run with the whole stop sequence; Ctrl+C, or timeout
        seconds of waiting for a frame the board holds (StopTimeout), gives
        the wait up and leaves the run stuck."""
    def wait(self, timeout: Optional[float] = None) -> bool:
        """Waits until the run has ended or timeout seconds have passed."""
    @property
    def running(self) -> bool:
        """True from start() until the run has ended."""
    def intervals(self) -> Iterator[Dict[str, Any]]:
        """The run's reporting periods as ddsstream --json's interval objects."""
    def summary(self) -> Dict[str, Any]:
        """The run's summary as ddsstream --json's summary object."""
    def header(self) -> Dict[str, Any]:
        """The run's start object as ddsstream --json writes it."""
    def __enter__(self) -> "Run": ...
    def __exit__(
        self,
        exc_type: Optional[Type[BaseException]],
        exc: Optional[BaseException],
        traceback: Optional[TracebackType],
    ) -> bool: ...
