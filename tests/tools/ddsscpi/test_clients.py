# SPDX-License-Identifier: MIT
"""ddsscpi driven by real outside clients, PyVISA (pyvisa-py) and
lxi-tools, against the recording board: the words uploaded are the words
the board receives, a finite run ends *OPC?, the measurements are the JSON
summary's."""

import json
import os
import subprocess
import time

import pyvisa
import pytest

from conftest import FRAME_WORDS, expected_frames


def open_visa(server):
    manager = pyvisa.ResourceManager("@py")
    instrument = manager.open_resource(f"TCPIP0::127.0.0.1::{server.port}::SOCKET",
                                       write_termination="\n", read_termination="\n")
    instrument.timeout = 20000
    return instrument


@pytest.mark.parametrize("order, big_endian", [("NORMal", True), ("SWAPped", False)])
def test_uploaded_words_reach_the_board(start_server, order, big_endian):
    server = start_server(frames=True)
    visa = open_visa(server)
    words = [(index * 2654435761) & 0xFFFF for index in range(1000)]
    visa.write(f"FORMat:BORDer {order}")
    visa.write_binary_values("PATTern:DATA ", words, datatype="H", is_big_endian=big_endian)
    assert visa.query("PATTern:WORDs?") == "1000"
    visa.write("RUN:LIMit:FRAMes 3")
    visa.write("OUTPut ON")
    assert visa.query("*OPC?") == "1"
    assert visa.query("RUN:STATe?") == "IDLE"
    assert visa.query("SYSTem:ERRor?") == '0,"No error"'
    assert server.frames() == expected_frames(words, 3)
    visa.close()


def test_measurements_are_the_summary(start_server):
    server = start_server()
    visa = open_visa(server)
    visa.write("PATTern:TEXT \"0001\n0002x3\nFFFF\n\"")
    assert visa.query("PATTern:WORDs?;RUNS?") == "5;3"
    visa.write("RUN:LIMit:WORDs 100000;:OUTPut ON")
    assert visa.query("*OPC?") == "1"
    summary = json.loads(bytes(visa.query_binary_values("MEASure:SUMMary?", datatype="B",
                                                        container=bytes)))
    assert summary["type"] == "summary"
    assert summary["frames"] == 4  # the frame that passes 100000 words ends the run
    assert int(visa.query("MEASure:FRAMes?")) == summary["frames"]
    assert int(visa.query("MEASure:WORDs?")) == summary["words"] == 4 * FRAME_WORDS
    assert int(visa.query("MEASure:FAILed?")) == summary["failed"] == 0
    assert int(visa.query("MEASure:SHORt?")) == summary["short"] == 0
    intervals = summary["interval_seconds"]
    for figure, key in [("MIN", "min"), ("MAX", "max"), ("MEAN", "mean"), ("P50", "p50"),
                        ("P90", "p90"), ("P99", "p99"), ("P999", "p99_9")]:
        assert float(visa.query(f"MEASure:INTerval? {figure}")) == pytest.approx(intervals[key])
    assert int(visa.query("MEASure:EMPTy?")) >= 0
    visa.close()


def test_errors_through_visa(start_server):
    server = start_server()
    visa = open_visa(server)
    for command, code in [("FREQuency 40001 kHz", -222), ("FREQuency 0.5 kHz", -222),
                          ("FREQ:SOUR SIDEWAYS", -224), ("NOSUCH:COMMand", -113),
                          ("RUN:LIMit:FRAMes 0", -222), ("OUTPut ON", 102)]:
        visa.write(command)
        assert int(visa.query("SYSTem:ERRor?").split(",")[0]) == code, command
    assert visa.query("SYSTem:ERRor:COUNt?") == "0"
    visa.write("FREQuency 2.5 MHz")
    assert float(visa.query("FREQuency?")) == 2.5e6
    visa.close()


def test_lock_between_two_clients(start_server):
    server = start_server()
    first, second = open_visa(server), open_visa(server)
    assert first.query("SYSTem:LOCK:REQuest?") == "1"
    assert second.query("SYSTem:LOCK:REQuest?") == "0"
    second.write("FREQuency 5 MHz")
    assert second.query("SYSTem:ERRor?").startswith("-203,")
    assert float(second.query("FREQuency?")) == 1e6  # queries still answer
    assert first.query("FREQuency 3 MHz;*OPC?") == "1"
    assert float(second.query("FREQuency?")) == 3e6  # one instrument, shared
    # Each connection's commands run in order; *OPC? makes the release
    # done before the other connection goes on.
    assert first.query("SYSTem:LOCK:RELease;*OPC?") == "1"
    second.write("FREQuency 4 MHz")
    assert second.query("SYSTem:ERRor?") == '0,"No error"'
    # A connection that closes gives its lock back.
    assert second.query("SYSTem:LOCK:REQuest?") == "1"
    second.close()
    # The server sees the close in its own time.
    deadline = time.monotonic() + 10
    while first.query("SYSTem:LOCK:REQuest?") != "1":
        assert time.monotonic() < deadline
        time.sleep(0.01)
    first.close()


def test_lxi_identifies_the_board(start_server):
    server = start_server()
    result = subprocess.run(["lxi", "scpi", "-a", "127.0.0.1", "-p", str(server.port),
                             "-r", "*IDN?"], capture_output=True, timeout=30, check=False)
    assert result.returncode == 0, result.stderr
    maker, model, serial, firmware = result.stdout.decode().strip().split(",")
    assert (maker, model, serial) == ("ddsgen", "Recording board", "0-1234")
    assert firmware


def test_a_composed_pattern_is_the_one_ddspattern_composes(start_server):
    arguments = ["--clock", "0", "--uart", "1:baud=100000,text=Hi, there", "--counter", "4-7"]
    written = subprocess.run([os.environ["DDSPATTERN_PROGRAM"], "compose", "--rate", "2000",
                              *arguments], capture_output=True, timeout=30, check=True).stdout
    frames = []
    for upload in ("composed", "text"):
        server = start_server(frames=True)
        visa = open_visa(server)
        visa.write("FREQuency 2 MHz")
        if upload == "composed":
            # The rate is the clock's; the string is split without a shell.
            visa.write("PATTern:COMPose \"--clock 0 --uart '1:baud=100000,text=Hi, there' "
                       "--counter 4-7\"")
        else:
            visa.write_raw(b"PATTern:TEXT #" + str(len(str(len(written)))).encode()
                           + str(len(written)).encode() + written + b"\n")
        assert visa.query("SYSTem:ERRor?") == '0,"No error"'
        visa.write("RUN:LIMit:FRAMes 2;:OUTPut ON")
        assert visa.query("*OPC?") == "1"
        frames.append(server.frames())
        visa.close()
    assert len(frames[0]) == 2 * FRAME_WORDS * 2
    assert frames[0] == frames[1]
