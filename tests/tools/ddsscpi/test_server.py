# SPDX-License-Identifier: MIT
"""The server as a whole: whom it lets in, sockets from systemd, the stop
signals with the board's stop sequence, the status registers, the rules of
a shared instrument (a pattern never changed under a run, a board another
program holds), and the waits of *WAI and *OPC?."""

import re
import signal
import socket
import struct
import subprocess
import time

import pytest

from conftest import PROGRAM, Server, expected_frames


def test_a_network_address_needs_allow(start_server, tmp_path):
    result = subprocess.run([PROGRAM, "--listen", "0.0.0.0:0"], capture_output=True, timeout=10,
                            check=False)
    assert result.returncode == 2
    assert b"--allow" in result.stderr


def test_allow_lets_in_its_networks_alone(start_server):
    server = start_server("--allow", "127.0.0.2/32")
    outsider = server.connect()  # from 127.0.0.1, which --allow leaves out
    assert outsider.closed()
    assert "closed a connection from 127.0.0.1" in server.stderr()
    insider = server.connect(source="127.0.0.2")
    assert insider.query("*IDN?").startswith("ddsgen,")


def test_a_socket_passed_by_systemd_is_served(tmp_path):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen()
    port = listener.getsockname()[1]
    fd = listener.fileno()
    # As systemd starts a service: the socket at descriptor 3, LISTEN_PID
    # the service's own process id (the shell's, which exec keeps).
    command = ["bash", "-c", f'exec 3<&{fd} {fd}<&-; LISTEN_PID=$$ LISTEN_FDS=1 exec "$0"',
               PROGRAM]
    server = Server(tmp_path, command=command, pass_fds=(fd,))
    listener.close()
    try:
        assert server.port == port
        assert server.stderr().count("listening on") == 1  # not on 5025 besides
        client = server.connect()
        assert client.query("SYSTem:VERSion?") == "1999.0"
        assert server.stop() == 0
    finally:
        if server.process.poll() is None:
            server.process.kill()


def test_listen_variables_for_another_process_are_ignored(tmp_path):
    server = Server(tmp_path, ["--listen", "127.0.0.1:0"],
                    env={"LISTEN_PID": "1", "LISTEN_FDS": "1"})
    assert server.connect().query("*IDN?").startswith("ddsgen,")
    assert server.stop() == 0


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGINT, signal.SIGHUP])
def test_a_signal_stops_the_run_in_full_and_ends_the_server(start_server, sig):
    server = start_server(log=True)
    client = server.connect()
    client.upload(b"\x00\x01\x00\x02")
    client.write("OUTP ON")
    assert client.query("RUN:STAT?") == "RUNNING"
    while int(client.query("MEAS:FRAM?")) < 3:
        time.sleep(0.01)
    assert server.stop(sig) == 0
    calls = [call for call in server.board_calls() if not call.startswith("DIO_StreamFrame")]
    assert calls[-2:] == ["DIO_StreamSetClocks(0, 0, 0)", "DIO_StreamClose(0)"]


def test_the_status_registers_follow_the_run(start_server):
    server = start_server()
    client = server.connect()
    assert client.query("*STB?") == "0"
    client.write("NOSUCH")
    assert client.query("*STB?") == "4"  # an error waits (EAV)
    client.write("*ESE 32;*SRE 32")
    assert client.query("*STB?") == str(4 | 32 | 64)  # ESB, and MSS as enabled
    assert client.query("*ESR?") == "32"  # a command error; reading clears it
    assert client.query("*ESR?") == "0"
    client.write("*CLS")
    assert client.query("*STB?") == "0"
    assert client.query("*IDN?;*STB?").endswith(";16")  # a reply waits (MAV)
    client.upload(b"\x00\x01")
    client.write("STAT:OPER:ENAB 256;:OUTP ON")
    assert client.query("STAT:OPER:COND?") == "256"
    assert client.query("*STB?") == "128"  # OPER: running, as enabled
    client.write("OUTP OFF")
    assert client.query("STAT:OPER:COND?") == "0"
    assert client.query("STAT:OPER?") == "256"  # latched, and cleared by reading
    assert client.query("STAT:OPER?") == "0"
    client.write("STAT:PRES")
    assert client.query("STAT:OPER:ENAB?") == "0"


def test_nothing_a_run_reads_changes_under_it(start_server):
    server = start_server()
    client = server.connect()
    client.upload(b"\x00\x01\x00\x02")
    client.write("OUTP ON")
    for command in ["PATT:DATA #14abcd", 'PATT:TEXT "0001"', 'PATT:COMP "--clock 0"',
                    "FREQ 2 MHz", "FREQ:SOUR EXT", "BOARD 1", "RUN:LIM:FRAM 3"]:
        client.write(command)
        assert client.query("SYST:ERR?").startswith("-221,"), command
    assert client.query("PATT:WORD?;:FREQ?;:RUN:LIM:FRAM?") == "2;1E+06;9.9E+37"
    client.write("OUTP OFF")
    assert client.query("RUN:STAT?") == "IDLE"


@pytest.mark.parametrize("order, pack", [("NORM", ">"), ("SWAP", "<")])
def test_each_upload_replaces_the_pattern_whatever_the_last_held(start_server, order, pack):
    """Uploads written over the table's own storage, or into new storage
    where it does not fit: each run sends the last pattern taken whole; a
    refused block leaves it."""
    server = start_server(frames=True)
    client = server.connect()
    client.write(f"FORM:BORD {order};:RUN:LIM:FRAM 1")
    distinct = [(index * 2654435761) & 0xFFFF for index in range(5000)]
    long_runs = [word for word in (0x1234, 0xABCD, 0x0001) for _ in range(999)]
    steps = [
        ([7, 7, 8], None),          # into an empty table
        (distinct, None),           # more runs than the table holds
        (long_runs, None),          # fewer: written over, then shrunk
        (distinct[:4000], None),    # more again
        (distinct[:3999], None),    # written over the table just made
        (b"\x00\x01\x02", -161),     # refused: the last pattern stays
    ]
    expected = b""
    played = None
    for words, refusal in steps:
        data = words if isinstance(words, bytes) else struct.pack(f"{pack}{len(words)}H", *words)
        client.upload(data)
        assert [code for code, _ in client.errors()] == ([refusal] if refusal else [])
        played = played if refusal else words
        assert client.query("PATT:WORD?") == str(len(played))
        client.write("OUTP ON")
        assert client.query("*OPC?") == "1"
        expected += expected_frames(played, 1)
    assert server.frames() == expected


def test_start_refusals_carry_the_programs_message(start_server):
    first = start_server()
    client = first.connect()
    client.write("OUTP ON")
    code, text = client.errors()[0]
    assert code == 102 and "empty" in text
    client.upload(b"\x00\x01")
    client.write("BOARD 5;:OUTP ON")
    code, text = client.errors()[0]
    assert code == 103 and "5" in text
    # A second server on the same board (the same lock folder) finds it busy.
    client.write("BOARD 0;:OUTP ON")
    assert client.query("RUN:STAT?") == "RUNNING"
    second = Server(first.folder, ["--listen", "127.0.0.1:0"])
    try:
        other = second.connect()
        other.upload(b"\x00\x01")
        other.write("OUTP ON")
        code, _ = other.errors()[0]
        assert code == 104
    finally:
        second.stop()
    client.write("OUTP OFF")


def test_wait_holds_the_connection_until_a_finite_run_ends(start_server):
    server = start_server()
    client = server.connect()
    client.upload(b"\x00\x01" * 8)
    assert client.query("*OPC?") == "1"  # no run: at once
    client.write("RUN:LIM:FRAM 200;:OUTP ON;*OPC;*WAI")
    assert client.query("MEAS:FRAM?;:RUN:STAT?") == "200;IDLE"
    assert int(client.query("*ESR?")) & 1 == 1  # *OPC's bit came with the end
    # Another connection meanwhile is served as ever.
    client.write("RUN:LIM:FRAM 20000;:OUTP ON;*OPC?")
    other = server.connect()
    assert other.query("RUN:STAT?") in ("RUNNING", "IDLE")
    assert client.read_line() == b"1"
    assert other.query("MEAS:FRAM?") == "20000"


def test_reset_stops_the_run_and_restores_the_settings(start_server):
    server = start_server()
    client = server.connect()
    client.upload(b"\x00\x01")
    client.write("FREQ 7 MHz;:FORM:BORD SWAP;:RUN:LIM:WORD 1e9;:OUTP ON")
    client.write("*RST")
    assert client.query("RUN:STAT?;:FREQ?;:FORM:BORD?;:RUN:LIM:WORD?;:PATT:WORD?") == \
        "IDLE;1E+06;NORM;9.9E+37;1"
    assert client.errors() == []


def test_each_run_keeps_its_metrics_as_ddsstream_does(start_server, tmp_path):
    metrics = tmp_path / "ddsscpi.prom"
    server = start_server("--metrics", str(metrics))
    client = server.connect()
    client.upload(b"\x00\x01")
    for frames in (3, 5):
        client.write(f"RUN:LIM:FRAM {frames};:OUTP ON")
        assert client.query("*OPC?") == "1"
        series = {line.split("{")[0]: line.rsplit(" ", 1)[1]
                  for line in metrics.read_text().splitlines() if not line.startswith("#")}
        assert series["ddsgen_frames_total"] == str(frames)
        assert series["ddsgen_words_total"] == str(frames * 30720)
        assert series["ddsgen_run_running"] == "0"
    # promtool, Prometheus's own parser, takes the file.
    check = subprocess.run(["promtool", "check", "metrics"], input=metrics.read_bytes(),
                           capture_output=True, timeout=30, check=False)
    assert check.returncode == 0, check.stderr + check.stdout


def started_with_held_frame(start_server, milliseconds):
    """A server whose board holds its third frame; a client whose run waits
    in it."""
    server = start_server(log=True, env={"RECORDING_BOARD_HOLD_FRAME": f"3:{milliseconds}"})
    client = server.connect()
    client.upload(b"\x00\x01")
    client.write("OUTP ON")
    while int(client.query("MEAS:FRAM?")) < 2:
        time.sleep(0.01)
    return server, client


def test_a_frame_that_comes_back_late_ends_a_stuck_stop(start_server):
    server, client = started_with_held_frame(start_server, 4000)
    started = time.monotonic()
    client.write("OUTP OFF")
    code, text = client.errors()[0]
    assert code == 105 and "frame in transfer" in text
    assert time.monotonic() - started < 3  # the stop gave up the wait; the server serves
    assert client.query("RUN:STAT?;:STAT:OPER:COND?") == "STUCK;256"
    client.write("OUTP ON")
    assert client.query("SYST:ERR?").startswith("-221,")
    other = server.connect()
    assert other.query("*IDN?").startswith("ddsgen,")
    while client.query("RUN:STAT?") != "IDLE":
        assert time.monotonic() - started < 20
        time.sleep(0.05)
    # The rest of the stop sequence came once the frame was back.
    calls = [call for call in server.board_calls() if not call.startswith("DIO_StreamFrame")]
    assert calls[-2:] == ["DIO_StreamSetClocks(0, 0, 0)", "DIO_StreamClose(0)"]
    assert server.stop() == 0


def test_a_signal_during_a_stuck_stop_ends_the_server_without_the_rest(start_server):
    server, client = started_with_held_frame(start_server, 60000)
    client.write("OUTP OFF")
    assert client.query("RUN:STAT?") == "STUCK"
    started = time.monotonic()
    assert server.stop(signal.SIGTERM) == 6
    assert time.monotonic() - started < 5
    assert "did not finish the frame in transfer" in server.stderr()
    assert "DIO_StreamClose(0)" not in server.board_calls()


def test_an_ipv6_loopback_address_is_served(tmp_path):
    if not socket.has_ipv6:
        pytest.skip("no IPv6 on this machine")
    try:
        probe = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
        probe.bind(("::1", 0))
        probe.close()
    except OSError:
        pytest.skip("no ::1 on this machine")
    server = Server(tmp_path, ["--listen", "[::1]:0", "--listen", "127.0.0.1:0"])
    port = int(re.search(r"listening on \[::1\]:(\d+)", server.stderr()).group(1))
    with socket.create_connection(("::1", port), timeout=10) as client:
        client.sendall(b"SYST:VERS?\n")
        assert client.recv(100) == b"1999.0\n"
    assert server.stop() == 0


def test_a_client_that_closes_its_side_still_gets_its_replies(start_server):
    server = start_server()
    # As `echo '*IDN?;*OPC?' | nc -N 127.0.0.1 5025` does.
    with socket.create_connection(("127.0.0.1", server.port), timeout=10) as client:
        client.sendall(b"*IDN?;*OPC?\nSYST:VERS?\nPATT:DATA #42000\x00\x01")
        client.shutdown(socket.SHUT_WR)
        received = b""
        while chunk := client.recv(65536):
            received += chunk
    lines = received.split(b"\n")
    assert lines[0].startswith(b"ddsgen,") and lines[0].endswith(b";1")
    assert lines[1:] == [b"1999.0", b""]
    assert server.connect().query("PATT:WORD?") == "0"  # the cut block changed nothing
