# SPDX-License-Identifier: MIT
# Type stubs of the ddsgen module (PEP 561: py.typed marks the package).
import os
from typing import List, NamedTuple, Optional, Union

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
