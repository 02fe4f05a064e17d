# SPDX-License-Identifier: MIT
"""load_pattern and check_pattern against the window's loader: the words of
good files (as `ddspattern expand` lists them), every file the window
refuses with its error box's text and line, and check_pattern's figures
and refusals as `ddspattern check` reports them."""

import os
import pathlib
import struct

import numpy
import pytest

import ddsgen
from conftest import run_program

# Texts of a pattern file and the words they load into (docs/pattern-file.md's table).
GOOD = [
    ("Value", b"1234", [0x1234]),
    ("ShortValue", b"12", [0x0012]),
    ("RemarkAfterValue", b"123456", [0x1234]),
    ("Repeat", b"FFFFx3", [0xFFFF] * 3),
    ("RepeatWithBlanks", b"FFFF x 3", [0xFFFF] * 3),
    ("HexCount", b"FFFFx$10", [0xFFFF] * 16),
    ("ZeroCount", b"0001\nFFFFx0\n0002", [1, 2]),
    ("NegativeCount", b"0001\n0002x2\n0003x2\n0000x-2", [1, 2, 2]),
    ("CrLfAndCr", b"1234\r\nABCDx2\r5678", [0x1234, 0xABCD, 0xABCD, 0x5678]),
    ("NulEndsTheText", b"1234\n\0zz garbage\n", [0x1234]),
    ("CapitalXIsNoSeparator", b"FFFFX3", [0xFFFF]),
]


def write(tmp_path, data, name="DDS.txt"):
    path = tmp_path / name
    path.write_bytes(data)
    return path


def expanded(path):
    """The words `ddspattern expand --raw` lists for the file."""
    result = run_program("ddspattern", "expand", "--raw", str(path))
    assert result.returncode == 0, result.stderr
    return list(struct.unpack(f"<{len(result.stdout) // 2}H", result.stdout))


@pytest.mark.parametrize("text,words", [case[1:] for case in GOOD], ids=[case[0] for case in GOOD])
def test_good_file_loads_the_windows_words(tmp_path, text, words):
    path = write(tmp_path, text)
    loaded = ddsgen.load_pattern(path)
    assert isinstance(loaded, numpy.ndarray)
    assert loaded.dtype == numpy.uint16
    assert loaded.ndim == 1
    assert loaded.tolist() == words
    assert loaded.tolist() == expanded(path)


def test_sample_and_a_long_table_equal_ddspattern_expand(tmp_path):
    sample = pathlib.Path(__file__).resolve().parents[2] / "examples" / "DDS.txt"
    assert ddsgen.load_pattern(sample).tolist() == expanded(sample)
    # Past the short tables, with runs and repeats: 300,000 words.
    lines = [b"%04X" % (i * 7919 % 65536) + (b"x%d" % (i % 5) if i % 3 else b"")
             for i in range(100000)]
    path = write(tmp_path, b"\n".join(lines), "long.txt")
    loaded = ddsgen.load_pattern(path)
    assert len(loaded) > 100000
    assert loaded.tolist() == expanded(path)


def test_paths_as_str_bytes_and_path_objects(tmp_path, monkeypatch):
    path = write(tmp_path, b"ABCDx2\n0001")
    monkeypatch.chdir(tmp_path)
    for given in (str(path), os.fsencode(path), path, "DDS.txt", b"DDS.txt"):
        assert ddsgen.load_pattern(given).tolist() == [0xABCD, 0xABCD, 1], given


def test_bad_file_raises_the_windows_text_and_line(bad_pattern):
    path, line, text = bad_pattern
    for load in (ddsgen.load_pattern, ddsgen.check_pattern):
        with pytest.raises(ddsgen.PatternError) as raised:
            load(path)
        assert str(raised.value) == text
        assert raised.value.line == line
        assert raised.value.path == path
        assert isinstance(raised.value, ddsgen.Error)


@pytest.mark.parametrize("make", ["missing", "folder"])
def test_file_that_cannot_be_opened(tmp_path, monkeypatch, make):
    monkeypatch.chdir(tmp_path)
    if make == "folder":
        (tmp_path / "DDS.txt").mkdir()
    for load in (ddsgen.load_pattern, ddsgen.check_pattern):
        with pytest.raises(ddsgen.PatternError) as raised:
            load("DDS.txt")
        # The window's box for its own DDS.txt.
        assert str(raised.value) == "Cannot open file DDS.txt."
        assert raised.value.line is None


@pytest.mark.parametrize("text", [b"1234\nFFFFx3\n5678", b"FFFFx$3FFFFFFF", b"0001\r\n" * 5000,
                                  b"ABCDx7\n0000x-3"],
                         ids=["Mixed", "LongestTable", "ManyLines", "Shrunk"])
def test_check_counts_as_ddspattern_check(tmp_path, text):
    path = write(tmp_path, text)
    checked = ddsgen.check_pattern(path)
    result = run_program("ddspattern", "check", str(path))
    assert result.returncode == 0, result.stderr
    lines = "line" if checked.lines == 1 else "lines"
    words = "word" if checked.words == 1 else "words"
    assert result.stdout.decode() == f"{path}: {checked.lines} {lines}, {checked.words} {words}\n"
    assert checked.path == str(path)
    assert checked.runs >= 1


def test_check_of_the_longest_table_expands_nothing(tmp_path):
    checked = ddsgen.check_pattern(write(tmp_path, b"FFFFx$3FFFFFFF"))
    assert (checked.lines, checked.words, checked.runs) == (1, 2**30 - 1, 1)


@pytest.mark.parametrize("text", [b"", b"FFFFx0\n", b"0001x2\n0000x-2"],
                         ids=["EmptyFile", "ZeroCount", "DroppedToNothing"])
def test_empty_table_loads_but_fails_the_check_as_ddspattern_does(tmp_path, text):
    path = write(tmp_path, text)
    assert ddsgen.load_pattern(path).tolist() == []
    with pytest.raises(ddsgen.PatternError) as raised:
        ddsgen.check_pattern(path)
    result = run_program("ddspattern", "check", str(path))
    assert result.returncode == 1
    assert result.stderr.decode() == f"ddspattern: {raised.value}\n"
    assert raised.value.line is None


def test_a_nul_byte_names_no_other_file(tmp_path):
    (tmp_path / "DDS.txt").write_text("0001\n")
    for load in (ddsgen.load_pattern, ddsgen.check_pattern):
        for name in (str(tmp_path / "DDS.txt") + "\0junk", bytes(tmp_path / "DDS.txt") + b"\0"):
            with pytest.raises(ValueError) as raised:
                load(name)
            assert str(raised.value) == "path: embedded null byte"
