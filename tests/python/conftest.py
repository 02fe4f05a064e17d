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
import time

import numpy
import numpy.ctypeslib
import pytest

import ddsgen  # loads the recording board (first on LD_LIBRARY_PATH)

BIN = os.environ["DDSGEN_BIN"]
FRAME_WORDS = 30720

# Board locks are taken per index, machine-wide: this process and the
# programs it starts take them in a folder of their own.
_LOCKS = tempfile.TemporaryDirectory(prefix="ddsgen-locks-")
os.environ["DDSGEN_LOCK_DIR"] = _LOCKS.name

_FRAME_HOOK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_uint32,
                               ctypes.POINTER(ctypes.c_uint16), ctypes.c_uint32)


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
        self._lib.RecordingBoard_SetFrameAnswer.argtypes = [ctypes.c_uint32] * 3
        self._lib.RecordingBoard_SetFrameHook.argtypes = [_FRAME_HOOK, ctypes.c_void_p]
        self._lib.RecordingBoard_CallCount.restype = ctypes.c_size_t
        self._lib.RecordingBoard_CallText.restype = ctypes.c_size_t
        self._lib.RecordingBoard_CallText.argtypes = [ctypes.c_size_t, ctypes.c_char_p,
                                                      ctypes.c_size_t]
        self._hook = None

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

    def set_frame_answer(self, frame, result, byte_count):
        self._lib.RecordingBoard_SetFrameAnswer(frame, result, byte_count)

    def record_frames(self, hold=0.0):
        """From now on, a copy of each frame's words in the list returned,
        each frame held `hold` seconds in the board (the hook runs on the
        stream thread, taking the GIL)."""
        frames = []

        def hook(_context, _number, words, count):
            frames.append(numpy.ctypeslib.as_array(words, shape=(count,)).copy())
            if hold:
                time.sleep(hold)

        self._hook = _FRAME_HOOK(hook)
        self._lib.RecordingBoard_SetFrameHook(self._hook, None)
        return frames

    def calls(self):
        """The recorded calls other than frames, e.g. "DIO_StreamClose(0)"."""
        texts = []
        for i in range(self._lib.RecordingBoard_CallCount()):
            buffer = ctypes.create_string_buffer(256)
            self._lib.RecordingBoard_CallText(i, buffer, len(buffer))
            texts.append(buffer.value.decode())
        return texts


@pytest.fixture
def board():
    """The recording board, reset before and after the test."""
    recording = RecordingBoard()
    recording.reset()
    yield recording
    recording.reset()
    recording._hook = None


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
