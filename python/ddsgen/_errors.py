# SPDX-License-Identifier: MIT
"""The exceptions of the ddsgen module (re-exported by ddsgen)."""

from typing import Optional, Union
import os


class Error(Exception):
    """Base of every error the ddsgen module raises itself."""

    __module__ = "ddsgen"  # as tracebacks name it


class PatternError(Error):
    """A pattern file that does not load, with the window's own message.

    str(error) is the text of the window's error box, for example
    "'3 ' is not a valid integer value." or "Cannot open file DDS.txt.".
    ``line`` is the number (from 1) of the line that failed, or None when no
    line was read (the file could not be opened or read, or it loaded but
    holds no words); ``path`` is the path as it was given.
    """

    __module__ = "ddsgen"

    def __init__(self, message: str, line: Optional[int] = None,
                 path: Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]", None] = None):
        super().__init__(message)
        self.line = line
        self.path = path

    def __repr__(self) -> str:
        return f"PatternError({str(self)!r}, line={self.line!r})"


class BoardError(Error):
    """A board that cannot be used: no board at all, none at the index asked
    for, or a board in use by another program (str(error) names it)."""

    __module__ = "ddsgen"


class StopTimeout(BoardError):
    """Run.stop(timeout=...) gave up waiting for the frame in transfer: the
    board did not give it back in time. The run is left stuck: nothing more
    reaches the board (its clocks and stream stay as they are, its lock stays
    held) and the run's memory is kept until the process ends, which it
    should do soon."""

    __module__ = "ddsgen"
