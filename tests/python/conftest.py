# SPDX-License-Identifier: MIT
"""What the Python module's tests share: the recording test board, reached
through its control functions in the libVelmar.so that the module loaded,
the build's programs, and the bad pattern files of the check tests."""

import ctypes
import json
import os
import pathlib
import subprocess
import tempfile

import pytest

import ddsgen  # loads the recording board (first on LD_LIBRARY_PATH)

BIN = os.environ["DDSGEN_BIN"]


class RecordingBoard:
    """The control side of the recording board loaded in this process."""

    def __init__(self):
        library = os.path.join(os.environ["RECORDING_BOARD_DIR"], "libVelmar.so")
        # The same file the module linked: dlopen hands back that copy.
        self._lib = ctypes.CDLL(library)
        self._lib.RecordingBoard_SetDevices.argtypes = [ctypes.c_uint32]
        self._lib.RecordingBoard_SetCallResult.argtypes = [ctypes.c_uint32]
        self._lib.RecordingBoard_SetDeviceInfo.argtypes = [
            ctypes.c_uint32, ctypes.c_uint32, ctypes.c_char_p, ctypes.c_uint32, ctypes.c_uint32]
        self._lib.RecordingBoard_FrameCount.restype = ctypes.c_uint32

    def reset(self):
        self._lib.RecordingBoard_Reset()

    def set_devices(self, mask):
        self._lib.RecordingBoard_SetDevices(mask)

    def set_call_result(self, result):
        self._lib.RecordingBoard_SetCallResult(result)

    def set_device_info(self, index, product_id, name: bytes):
        self._lib.RecordingBoard_SetDeviceInfo(index, product_id, name, len(name), len(name))

    def frame_count(self):
        return self._lib.RecordingBoard_FrameCount()


@pytest.fixture
def board():
    """The recording board, reset before and after the test."""
    recording = RecordingBoard()
    recording.reset()
    yield recording
    recording.reset()


def run_program(name, *args, env=None):
    """Runs one of the build's programs; its CompletedProcess (bytes)."""
    return subprocess.run([os.path.join(BIN, name), *args], capture_output=True, env=env,
                          timeout=60, check=False)


_BAD_FOLDER = tempfile.TemporaryDirectory(prefix="ddsgen-bad-patterns-")


def _bad_pattern_files():
    """The files the window refuses, written once: (name, path, failing
    line, text of the window's error box) for each."""
    folder = pathlib.Path(_BAD_FOLDER.name)
    if not (folder / "cases.json").exists():
        subprocess.run([os.environ["DDSGEN_DUMP_BAD_PATTERNS"], str(folder)], check=True)
    cases = json.loads((folder / "cases.json").read_text(encoding="utf-8"))
    return [(case["name"], folder / (case["name"] + ".txt"), case["line"], case["text"])
            for case in cases]


def pytest_generate_tests(metafunc):
    """A test that takes `bad_pattern` runs once for each refused file."""
    if "bad_pattern" in metafunc.fixturenames:
        cases = _bad_pattern_files()
        metafunc.parametrize("bad_pattern", [case[1:] for case in cases],
                             ids=[case[0] for case in cases])
