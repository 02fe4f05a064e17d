# SPDX-License-Identifier: MIT
"""ddsgen.Run on the recording board: the frames a run sends, for a file and
for arrays with and without a copy; its limits; its start object, periods
and summary against ddsstream --json on the same boards; its typed errors
with nothing left running; Ctrl+C in wait(); and an array kept alive by
the run that streams it."""

import gc
import json
import os
import pathlib
import pydoc
import signal
import subprocess
import sys
import textwrap
import time
import weakref

import numpy
import pytest

import ddsgen
from conftest import BIN, FRAME_WORDS, run_program

SOURCE = pathlib.Path(__file__).resolve().parents[2]
WORDS = (numpy.arange(FRAME_WORDS + 1001, dtype=numpy.int64) * 7919 % 65536).astype(numpy.uint16)


def pattern_file(tmp_path, words):
    path = tmp_path / "DDS.txt"
    path.write_text("".join("%04X\n" % word for word in words))
    return path


def expected_frames(words, count):
    """The first `count` frames of the words cut in a circle."""
    return numpy.resize(numpy.asarray(words, dtype=numpy.uint16), count * FRAME_WORDS).reshape(
        count, FRAME_WORDS)


# Each way of giving the same words, and whether the run streams them from
# the caller's own memory.
PATTERNS = {
    "File": (lambda tmp_path: pattern_file(tmp_path, WORDS), False),
    "ContiguousUint16": (lambda tmp_path: WORDS.copy(), True),
    "List": (lambda tmp_path: WORDS.tolist(), False),
    "Int64Array": (lambda tmp_path: WORDS.astype(numpy.int64), False),
    "EveryOtherOfTwice": (lambda tmp_path: numpy.repeat(WORDS, 2)[::2], False),
    "ByteSwapped": (lambda tmp_path: WORDS.astype(">u2"), False),
}


@pytest.mark.parametrize("name", list(PATTERNS))
def test_frames_are_the_patterns_words_in_a_circle(board, tmp_path, name):
    make, zero_copy = PATTERNS[name]
    pattern = make(tmp_path)
    frames = board.record_frames()
    run = ddsgen.Run(clock_khz=40000, pattern=pattern, frames=4)
    if zero_copy:
        # Changed after the Run was made: the frames carry the change.
        pattern[0] = 0xBEEF
    with run:
        assert run.wait(timeout=10)
    expected = expected_frames(pattern if zero_copy else WORDS, 4)
    assert len(frames) == 4
    for got, want in zip(frames, expected):
        assert numpy.array_equal(got, want)
    assert (frames[0][0] == 0xBEEF) == zero_copy
    assert run.header()["pattern_words"] == len(WORDS)


@pytest.mark.parametrize("limit,frames", [({"frames": 7}, 7), ({"words": 3 * FRAME_WORDS}, 3),
                                          ({"words": 3 * FRAME_WORDS + 1}, 4)],
                         ids=["Frames", "WordsOnAFrame", "WordsPastAFrame"])
def test_limits_end_the_run_with_the_stop_sequence(board, limit, frames):
    with ddsgen.Run(clock_khz=40000, pattern=[1, 2, 3], **limit) as run:
        assert run.wait(timeout=10)
        assert not run.running
        # Ended by its limit: the stop sequence already ran, before the with
        # block's end.
        assert board.calls()[-2:] == ["DIO_StreamSetClocks(0, 0, 0)", "DIO_StreamClose(0)"]
    assert board.frame_count() == frames
    summary = run.summary()
    assert summary["frames"] == frames
    assert summary["words"] == frames * FRAME_WORDS


def test_seconds_limit(board):
    # Each frame held 20 ms in the board: the run ends with the first frame
    # that ends past 0.3 s.
    frames = board.record_frames(hold=0.02)
    with ddsgen.Run(clock_khz=1000, pattern=[5], seconds=0.3) as run:
        assert run.wait(timeout=10)
    summary = run.summary()
    assert 0.3 <= summary["seconds"] < 1.0
    assert summary["frames"] == len(frames) == board.frame_count()


def test_wait_with_a_timeout_and_stop(board):
    with ddsgen.Run(clock_khz=40000, pattern=[1, 2]) as run:
        assert run.running
        assert run.wait(timeout=0.2) is False
        assert run.running
        run.stop()
        assert not run.running
        assert run.wait(timeout=0) is True
        assert board.calls()[-1] == "DIO_StreamClose(0)"
        sent = board.frame_count()
        assert sent > 0
    assert run.summary()["frames"] == sent


def test_leaving_the_with_block_by_an_exception_stops_the_run(board):
    with pytest.raises(ZeroDivisionError):
        with ddsgen.Run(clock_khz=40000, pattern=[1, 2]) as run:
            _ = 1 / 0
    assert not run.running
    assert board.calls()[-2:] == ["DIO_StreamSetClocks(0, 0, 0)", "DIO_StreamClose(0)"]


def test_intervals_are_the_periods_of_the_run(board):
    with ddsgen.Run(clock_khz=40000, pattern=[7], seconds=0.55, interval=0.1) as run:
        periods = list(run.intervals())
    summary = run.summary()
    assert all(period["type"] == "interval" for period in periods)
    assert len(periods) >= 6
    assert [p["start"] for p in periods[1:]] == [p["end"] for p in periods[:-1]]
    assert sum(p["frames"] for p in periods) == summary["frames"]
    assert sum(p["words"] for p in periods) == summary["words"]
    assert min(p["interval_seconds"]["min"] for p in periods if p["frames"]) == \
        summary["interval_seconds"]["min"]
    assert max(p["interval_seconds"]["max"] for p in periods) == summary["interval_seconds"]["max"]


SIMULATED_RUN = """
import ddsgen, json, sys
with ddsgen.Run(clock_khz=1000, pattern=sys.argv[1], frames=12, interval=0.001) as run:
    periods = list(run.intervals())
print(json.dumps(run.header()))
for period in periods:
    print(json.dumps(period))
print(json.dumps(run.summary()))
"""


def test_start_periods_and_summary_as_ddsstream_json(tmp_path):
    """The simulated board at 1 MHz (slow enough that a loaded machine keeps
    its FIFO fed), failing frame 3 and sending frame 5 short, in a
    Python child and in ddsstream --json: the same objects, the same fields
    in the same order, and the same figures but for the times."""
    path = pattern_file(tmp_path, WORDS[:1000])
    env = dict(os.environ, VELMAR_SIM_FAIL_FRAME="3", VELMAR_SIM_SHORT_FRAME="5")
    del env["LD_LIBRARY_PATH"]
    ours = subprocess.run([sys.executable, "-c", SIMULATED_RUN, str(path)], env=env,
                          capture_output=True, timeout=60, check=True)
    theirs = run_program("ddsstream", "--clock", "1000", "--pattern", str(path), "--frames", "12",
                         "--interval", "0.001", "--json", env=env)
    assert theirs.returncode == 1, theirs.stderr  # failed and short frames
    ours = [json.loads(line) for line in ours.stdout.decode().splitlines()]
    theirs = [json.loads(line) for line in theirs.stdout.decode().splitlines()]
    assert ours[0] == theirs[0]
    assert [list(o) for o in ours[1:-1]][:1] == [list(t) for t in theirs[1:-1]][:1]
    summary, expected = ours[-1], theirs[-1]
    assert list(summary) == list(expected)
    assert list(summary["interval_seconds"]) == list(expected["interval_seconds"])
    for key in ("type", "frames", "words", "failed", "short", "statuses", "intervals_too_long"):
        assert summary[key] == expected[key], key
    assert summary["statuses"] == {"1008": 1, str(4200000 + FRAME_WORDS // 2): 1}


@pytest.mark.parametrize("seconds", ["0.00100009", "0.0123456789", "0.3", "86400", "7"])
def test_interval_is_the_one_ddsstream_takes(board, tmp_path, seconds):
    """ddsgen.Run(interval=X) and ddsstream -i X read one value: the decimal
    cut towards zero at 100 ns (0.00100009 s is 0.001 s)."""
    path = pattern_file(tmp_path, WORDS[:100])
    theirs = run_program("ddsstream", "--pattern", str(path), "--frames", "1", "-i", seconds, "-J")
    assert theirs.returncode == 0, theirs.stderr
    expected = json.loads(theirs.stdout.decode().splitlines()[0])["report_interval"]
    value = int(seconds) if seconds.isdigit() else float(seconds)
    with ddsgen.Run(pattern=str(path), frames=1, interval=value) as run:
        run.wait()
    assert run.header()["report_interval"] == expected


@pytest.mark.parametrize("mask,device,message", [
    (0, None, "No board found."),
    (0b101, 1, "no board at index 1."),
], ids=["NoBoard", "NoBoardAtTheIndex"])
def test_board_errors_leave_nothing_running(board, mask, device, message):
    board.set_devices(mask)
    run = ddsgen.Run(device=device, pattern=[1])
    with pytest.raises(ddsgen.BoardError) as raised:
        run.start()
    assert str(raised.value) == message
    assert isinstance(raised.value, ddsgen.Error)
    assert not run.running
    assert board.frame_count() == 0
    assert not [call for call in board.calls() if call.startswith("DIO_")]
    with pytest.raises(ddsgen.BoardError):
        with ddsgen.Run(device=device, pattern=[1]):
            pytest.fail("the with block ran without a board")


def test_board_in_use_by_another_program(board):
    env = dict(os.environ)
    holder = subprocess.Popen([os.path.join(BIN, "ddsstream"), "--clock", "1000", "--json",
                               "--pattern", str(SOURCE / "examples" / "DDS.txt")],
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        # Its start object comes once it holds the board's lock.
        assert json.loads(holder.stdout.readline())["type"] == "start"
        with pytest.raises(ddsgen.BoardError) as raised:
            ddsgen.Run(device=0, pattern=[1]).start()
        assert str(raised.value) == f"board 0 is in use by ddsstream (process {holder.pid})."
        assert board.frame_count() == 0
    finally:
        holder.send_signal(signal.SIGINT)
        holder.communicate(timeout=30)


@pytest.mark.parametrize("arguments,error,text", [
    ({"pattern": []}, ddsgen.PatternError, "<array>: the pattern table is empty, so no run can start."),
    ({"pattern": [70000]}, ValueError, "pattern: a word is a whole number from 0 to 65535"),
    ({"pattern": [-1]}, ValueError, "pattern: a word is a whole number from 0 to 65535"),
    ({"pattern": [1.5]}, TypeError, "pattern: the words must be whole numbers, not float64"),
    ({"pattern": [[1, 2]]}, ValueError, "pattern: an array of words has one dimension"),
    ({"pattern": [1], "clock_khz": 40001}, ValueError,
     "clock_khz: 1 to 40000 kHz, or 0 for the board's external clock"),
    ({"pattern": [1], "device": 32}, ValueError, "device: a board index from 0 to 31"),
    ({"pattern": [1], "frames": 2, "seconds": 1}, ValueError,
     "frames, words and seconds exclude each other"),
    ({"pattern": [1], "frames": 0}, ValueError, "frames: at least 1"),
    ({"pattern": [1], "interval": 0}, ValueError, "interval: 0.001 to 86400 seconds"),
    # Typed errors that name the argument, not pybind11's cast failures.
    ({"pattern": [1], "frames": 2**63}, ValueError, "frames: at most 9223372036854775807"),
    ({"pattern": [1], "frames": 1.5}, TypeError, "frames: a whole number, not float"),
    ({"pattern": [1], "words": "9"}, TypeError, "words: a whole number, not str"),
    ({"pattern": [1], "frames": True}, TypeError, "frames: a whole number, not bool"),
    ({"pattern": [1], "clock_khz": 1.5}, TypeError, "clock_khz: a whole number, not float"),
    ({"pattern": [1], "device": 2**70}, ValueError, "device: a board index from 0 to 31"),
    ({"pattern": [1], "interval": "1"}, TypeError, "interval: a number of seconds, not str"),
    ({"pattern": [1], "seconds": None, "interval": None}, TypeError,
     "interval: a number of seconds, not NoneType"),
    ({"pattern": None}, TypeError, "pattern: a pattern file's name or an array of words, not NoneType"),
    ({"pattern": 5}, TypeError, "pattern: a pattern file's name or an array of words, not int"),
    ({"pattern": "DDS.txt\0junk"}, ValueError, "pattern: embedded null byte"),
    # The length is checked before anything is converted: range(2**31) would
    # take 16 GB as Python's ints.
    ({"pattern": range(2**31)}, ValueError, "pattern: at most 1073741823 words, not 2147483648"),
], ids=["EmptyArray", "WordTooLarge", "NegativeWord", "Floats", "TwoDimensions", "Clock",
        "Device", "TwoLimits", "NoFrames", "Interval", "FramesPast63Bits", "FramesFloat",
        "WordsText", "FramesBool", "ClockFloat", "DeviceHuge", "IntervalText", "IntervalNone",
        "PatternNone", "PatternNumber", "PatternNul", "PatternTooLong"])
def test_arguments_refused_before_the_board(board, arguments, error, text):
    with pytest.raises(error) as raised:
        ddsgen.Run(**arguments)
    assert str(raised.value) == text
    assert board.calls() == []


def test_long_sequences_and_numpy_numbers_are_words(board):
    # A list is taken a block at a time: the words are those of the list.
    words = [(i * 7) & 0xFFFF for i in range(3 * (1 << 20) + 5)]
    frames = board.record_frames()
    with ddsgen.Run(pattern=words, frames=1, clock_khz=numpy.int64(40000),
                    interval=numpy.float64(0.5)) as run:
        run.wait()
    assert frames[0].tolist() == words[:FRAME_WORDS]
    with pytest.raises(ValueError) as raised:
        ddsgen.Run(pattern=words[:-1] + [65536])
    assert str(raised.value) == "pattern: a word is a whole number from 0 to 65535"


def test_pattern_file_errors_carry_the_windows_text(board, bad_pattern):
    path, line, text = bad_pattern
    with pytest.raises(ddsgen.PatternError) as raised:
        ddsgen.Run(pattern=path)
    assert (str(raised.value), raised.value.line) == (text, line)
    assert board.calls() == []


def test_empty_pattern_file(board, tmp_path):
    path = tmp_path / "DDS.txt"
    path.write_bytes(b"FFFFx0\n")
    with pytest.raises(ddsgen.PatternError) as raised:
        ddsgen.Run(pattern=path)
    assert str(raised.value) == f"{path}: the pattern table is empty, so no run can start."


def test_array_kept_alive_without_a_copy(board):
    words = WORDS.copy()
    kept = weakref.ref(words)
    before = sys.getrefcount(words)
    run = ddsgen.Run(clock_khz=40000, pattern=words, frames=3)
    assert sys.getrefcount(words) > before  # held by the run, not copied
    expected = expected_frames(words, 3)
    del words
    gc.collect()
    assert kept() is not None
    frames = board.record_frames()
    with run:
        assert run.wait(timeout=10)
    assert len(frames) == 3
    assert all(numpy.array_equal(got, want) for got, want in zip(frames, expected))
    del run
    gc.collect()
    assert kept() is None


CTRL_C = """
import ddsgen, sys
log = sys.argv[1]
run = ddsgen.Run(clock_khz=1000, pattern=[1, 2, 3])
run.start()
print("started", flush=True)
try:
    run.wait()
except KeyboardInterrupt:
    calls = open(log).read().splitlines()
    # The stop sequence ran before the exception reached the script.
    print("interrupted", run.running, calls[-2:], flush=True)
    raise
"""


def test_ctrl_c_in_wait_stops_the_run_before_it_propagates(tmp_path):
    log = tmp_path / "calls.log"
    env = dict(os.environ, RECORDING_BOARD_LOG=str(log))
    child = subprocess.Popen([sys.executable, "-c", CTRL_C, str(log)], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "started\n"
        # Time to enter wait(): a signal before it would not be wait()'s.
        time.sleep(0.3)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=30)
    finally:
        child.kill()
    assert out == "interrupted False ['DIO_StreamSetClocks(0, 0, 0)', 'DIO_StreamClose(0)']\n", err
    assert "KeyboardInterrupt" in err
    assert child.returncode != 0


def test_help_reads_well():
    text = pydoc.render_doc(ddsgen.Run, renderer=pydoc.plaintext)
    assert "Run(device=None, clock_khz=0, pattern=" in text
    for method in ("start", "stop", "wait", "intervals", "summary", "header", "running"):
        assert method in text
    assert "KeyboardInterrupt" in text
    assert ddsgen.Run.__module__ == "ddsgen"


def test_documented_example_runs(tmp_path):
    """The sweep over clocks of docs/python.md, "Scripting in Python"."""
    page = (SOURCE / "docs" / "python.md").read_text(encoding="utf-8")
    section = page.split("# Scripting in Python", 1)[1]
    example = section.split("```python\n")[2].split("```", 1)[0]
    assert "for clock in" in example
    (tmp_path / "DDS.txt").write_bytes((SOURCE / "examples" / "DDS.txt").read_bytes())
    result = subprocess.run([sys.executable, "-c", example], cwd=tmp_path, capture_output=True,
                            text=True, timeout=120, check=False)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert len(lines) == 3
    for line, clock in zip(lines, ("10000", "20000", "40000")):
        head, _, rest = line.partition(" kHz: p99 interval ")
        assert head == clock and rest.endswith(" s") and float(rest[:-2]) > 0, line
