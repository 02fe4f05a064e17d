# SPDX-License-Identifier: MIT
"""What the ddsscpi tests share: the server started as a child against the
recording test board (first on LD_LIBRARY_PATH), each in a scratch folder
that holds its board locks, its log of board calls and its frames; and a
plain socket client."""

import os
import pathlib
import re
import signal
import socket
import subprocess
import time

import pytest

PROGRAM = os.environ["DDSSCPI_PROGRAM"]
FRAME_WORDS = 30720
LISTENING = re.compile(r"listening on 127\.0\.0\.1:(\d+)")


class Server:
    """One ddsscpi child; its stderr in a file of the scratch folder."""

    def __init__(self, folder: pathlib.Path, args=(), frames=False, log=False, command=None,
                 pass_fds=(), env=None):
        self.folder = folder
        self.err_path = folder / "ddsscpi.err"
        self.frames_path = folder / "frames.raw"
        self.log_path = folder / "board.log"
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith("LISTEN_")}
        environment["DDSGEN_LOCK_DIR"] = str(folder)
        if frames:
            environment["RECORDING_BOARD_FRAMES"] = str(self.frames_path)
        if log:
            environment["RECORDING_BOARD_LOG"] = str(self.log_path)
        environment.update(env or {})
        with open(self.err_path, "wb") as err:
            self.process = subprocess.Popen(
                command or [PROGRAM, "--listen", "127.0.0.1:0", *args], stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=err, env=environment, pass_fds=pass_fds)
        self.port = self._wait_for_port()

    def _wait_for_port(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            found = LISTENING.search(self.stderr())
            if found:
                return int(found.group(1))
            if self.process.poll() is not None:
                raise AssertionError(f"ddsscpi ended: {self.stderr()}")
            time.sleep(0.02)
        raise AssertionError(f"ddsscpi did not listen: {self.stderr()}")

    def stderr(self):
        return self.err_path.read_text(encoding="utf-8", errors="replace")

    def stop(self, sig=signal.SIGTERM):
        """Sends the signal; the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(sig)
        return self.process.wait(timeout=20)

    def frames(self):
        """The words of every frame the board received, as bytes in memory order."""
        return self.frames_path.read_bytes() if self.frames_path.exists() else b""

    def board_calls(self):
        return self.log_path.read_text().splitlines() if self.log_path.exists() else []

    def connect(self, **options):
        return Client(self.port, **options)


class Client:
    """A raw socket client: lines out, lines (or blocks) in."""

    def __init__(self, port, source=None, receive_buffer=None, timeout=10):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        if source:
            self.socket.bind((source, 0))
        self.socket.settimeout(timeout)
        self.socket.connect(("127.0.0.1", port))
        self.buffer = b""

    def send(self, data: bytes):
        self.socket.sendall(data)

    def write(self, text: str):
        self.send(text.encode() + b"\n")

    def read_line(self) -> bytes:
        while b"\n" not in self.buffer:
            chunk = self.socket.recv(65536)
            if not chunk:
                raise ConnectionError(f"closed; held {self.buffer[:200]!r}")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line

    def upload(self, data: bytes):
        """PATTern:DATA of the bytes (most significant byte first)."""
        self.send(b"PATT:DATA " + block(data) + b"\n")

    def query(self, text: str) -> str:
        self.write(text)
        return self.read_line().decode()

    def errors(self):
        """Every error queued, oldest first, as (code, text)."""
        found = []
        while True:
            code, text = self.query("SYST:ERR?").split(",", 1)
            if int(code) == 0:
                return found
            found.append((int(code), text))

    def closed(self, timeout=5):
        """Whether the server closed the connection within the timeout."""
        self.socket.settimeout(timeout)
        try:
            while True:
                if not self.socket.recv(65536):
                    return True
        except (ConnectionResetError, BrokenPipeError):
            return True
        except socket.timeout:
            return False

    def close(self):
        self.socket.close()


@pytest.fixture
def start_server(tmp_path):
    """Starts servers in the test's scratch folder; stops them after it."""
    started = []

    def start(*args, **options):
        """A server with the command line's options; keywords as Server's."""
        folder = tmp_path / f"server{len(started)}"
        folder.mkdir()
        server = Server(folder, args, **options)
        started.append(server)
        return server

    yield start
    for server in started:
        if server.process.poll() is None:
            server.process.kill()
            server.process.wait()


def block(data: bytes) -> bytes:
    """A definite-length block of IEEE 488.2."""
    length = str(len(data)).encode()
    return b"#" + str(len(length)).encode() + length + data


def expected_frames(words, frames):
    """The bytes of `frames` frames cut in a circle from the pattern, as the
    board holds them (little-endian 16-bit words)."""
    out = bytearray()
    count = len(words)
    for index in range(frames * FRAME_WORDS):
        word = words[index % count]
        out += bytes((word & 0xFF, word >> 8))
    return bytes(out)
