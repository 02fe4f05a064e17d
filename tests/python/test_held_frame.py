# SPDX-License-Identifier: MIT
"""A run whose board holds a frame and never gives it back: stop(), leaving
the with block and Ctrl+C in wait() end on Ctrl+C within a second, as
ddsstream does on a second signal, with KeyboardInterrupt and nothing more
sent to the board; stop(timeout=...) raises StopTimeout. Each case runs in
a process of its own, which ends with the stream thread still inside the
board."""

import os
import select
import signal
import subprocess
import sys
import time

import pytest

WAITING = "ddsgen: Waiting for the board to finish the frame in transfer...\n"
STUCK = ("ddsgen: the board did not finish the frame in transfer; the run is left without "
         "the rest of the stop sequence.\n")

# Frame 3 enters the board and never comes back; the script says "held"
# then, and what it does next; what ends its stop is printed last.
SCRIPT = """
import ctypes, os, sys, threading
import ddsgen

how, log = sys.argv[1], sys.argv[2]
library = ctypes.CDLL(os.path.join(os.environ["RECORDING_BOARD_DIR"], "libVelmar.so"))
Hook = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_uint32,
                        ctypes.POINTER(ctypes.c_uint16), ctypes.c_uint32)
held, never = threading.Event(), threading.Event()

def hold(_context, number, _words, _count):
    if number == 3:
        held.set()
        never.wait()

hook = Hook(hold)
library.RecordingBoard_SetFrameHook(hook, None)
run = ddsgen.Run(clock_khz=1000, pattern=[1, 2, 3], interval=0.01)

def started():
    held.wait()
    print("held", flush=True)

try:
    if how == "with":
        with run:
            started()
    else:
        run.start()
        started()
    if how == "stop":
        run.stop()
    elif how == "wait":
        run.wait()
    elif how == "timeout":
        run.stop(timeout=0.5)
except BaseException as error:
    calls = open(log).read().splitlines()
    print(type(error).__name__, run.running, run.summary()["frames"], calls[-1],
          "DIO_StreamClose(0)" in calls, flush=True)
    raise
print("stopped", flush=True)
"""

# (how the script stops, signals sent at once, signals sent after the
# waiting line, what ends the stop)
CASES = {
    "StopThenCtrlC": ("stop", 0, 1, "KeyboardInterrupt"),
    "LeavingWithThenCtrlC": ("with", 0, 1, "KeyboardInterrupt"),
    "CtrlCInWaitThenCtrlC": ("wait", 1, 1, "KeyboardInterrupt"),
    "StopTimeout": ("timeout", 0, 0, "StopTimeout"),
}


def read_line(stream, seconds):
    """The next line of a child's pipe, which must come within `seconds`."""
    ready, _, _ = select.select([stream], [], [], seconds)
    assert ready, f"no line within {seconds} s"
    return stream.readline()


@pytest.mark.parametrize("name", list(CASES))
def test_a_held_frame_gives_the_stop_up(tmp_path, name):
    how, at_once, after_waiting, raised = CASES[name]
    log = tmp_path / "calls.log"
    env = dict(os.environ, RECORDING_BOARD_LOG=str(log))
    child = subprocess.Popen([sys.executable, "-c", SCRIPT, how, str(log)], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert read_line(child.stdout, 30) == "held\n"
        # Time to enter the call: a signal before it would not be the call's.
        time.sleep(0.3)
        for _ in range(at_once):
            child.send_signal(signal.SIGINT)
        if after_waiting:
            # The stop says after 2 s what it waits for, then a signal gives it up.
            assert read_line(child.stderr, 5) == WAITING
            for _ in range(after_waiting):
                child.send_signal(signal.SIGINT)
        signalled = time.monotonic()
        out, err = child.communicate(timeout=10)
        took = time.monotonic() - signalled
    finally:
        child.kill()
        child.wait()
    # The two frames that came back; nothing reached the board after the
    # held one.
    assert out == f"{raised} False 2 DIO_StreamFrame(0, 30720) False\n", err
    assert f"ddsgen.{raised}" in err or f"\n{raised}" in err, err
    assert STUCK in err, err
    assert took < (1.5 if after_waiting else 3.0), took
    assert child.returncode != 0
