# SPDX-License-Identifier: MIT
"""Bad input and bad clients: each gets a clear error in its queue and
nothing else; the server, its other clients and the run go on."""

import time

import pytest


def code_list(client):
    return [code for code, _ in client.errors()]


@pytest.mark.parametrize("message, codes", [
    (b"garbage", [-113]),
    (b"\x01\x02\x03", []),  # control bytes are blanks (IEEE 488.2)
    (b"*IDN", [-113]),
    (b"FREQ 1 kHz 2", [-103]),
    (b"FREQ", [-109]),
    (b"FREQ 1,2", [-108]),
    (b"FREQ \"fast\"", [-158]),
    (b"FREQ 3 furlongs", [-131]),
    (b"RUN:LIM:FRAM 1.5", [-224]),
    (b"B" * 10000, [-112]),
    (b"*CLS;FOO:BAR;*ESE 1", [-113]),
    (b"*CLS;FREQ 1 kHz\"x\";*ESE 1", [-103]),
    (b"PATT:DATA #3", [-161]),
    (b"PATT:DATA \"words\"", [-104]),
    (b"PATT:TEXT \"GGGG\"", [101]),
    (b"PATT:COMP \"--clock \x00\xff\"", [106]),
    (b"PATT:COMP \"--uart 0:baud=9600,file=/etc/passwd\"", [106]),
    (b"PATT:COMP \"--clock 'open\"", [106]),
    (b"\xff\xfe:\x00", [-102]),
], ids=lambda value: repr(value)[:40] if isinstance(value, bytes) else None)
def test_a_bad_message_queues_its_error_and_changes_nothing(start_server, message, codes):
    server = start_server()
    client = server.connect()
    client.upload(b"\x00\x01\x00\x02")
    client.send(message + b"\n")
    errors = client.errors()
    assert [code for code, _ in errors] == codes
    for _, text in errors:
        # The reply is one line of printable UTF-8: no NUL, no raw control byte.
        raw = text.encode()
        assert all(byte >= 0x20 for byte in raw), text
    assert client.query("PATT:WORD?") == "2"
    assert client.query("*IDN?").startswith("ddsgen,")


def test_a_block_that_lies_about_its_length_swallows_what_follows(start_server):
    server = start_server()
    client = server.connect()
    # Eleven bytes announced, four sent: the LF and the next line are the
    # block's, which then has an odd byte; FOO never runs.
    client.send(b"PATT:DATA #211\x00\x01\x00\x02\nFOO\nXY\n")
    assert client.query("PATT:WORD?") == "0"
    assert code_list(client) == [-161]


def test_a_block_longer_than_the_limit_is_refused_before_it_is_stored(start_server):
    server = start_server()
    client = server.connect()
    too_long = 64 * 1024 * 1024 + 2
    client.send(b"PATT:DATA " + b"#8" + str(too_long).encode())
    chunk = b"\x00\x01" * (1 << 19)
    for _ in range(too_long // len(chunk)):
        client.send(chunk)
    client.send(b"\x00" * (too_long % len(chunk)) + b"\n")
    assert code_list(client) == [-223]
    assert client.query("PATT:WORD?") == "0"


def test_a_block_cut_by_a_disconnect_changes_nothing(start_server):
    server = start_server()
    first = server.connect()
    first.upload(b"\x12\x34" * 3)
    assert first.query("PATT:WORD?") == "3"
    first.send(b"PATT:DATA #42000" + b"\xAB" * 100)
    first.close()
    second = server.connect()
    assert second.query("PATT:WORD?") == "3"
    assert second.errors() == []


def test_a_line_of_100_megabytes_is_refused_and_the_server_goes_on(start_server):
    server = start_server()
    other = server.connect()
    client = server.connect()
    chunk = b"A" * (1 << 20)
    for _ in range(100):
        client.send(chunk)
    client.send(b"\n")
    assert code_list(client) == [-363]
    assert other.query("SYST:ERR:COUN?") == "0"


def test_unread_replies_are_dropped_with_errors_then_the_client_is_closed(start_server):
    server = start_server()
    client = server.connect(receive_buffer=4096)
    # Far more replies than the server keeps for a client that reads none.
    query = b"*IDN?\n" * 1000
    for _ in range(20):
        client.send(query)
    time.sleep(0.5)
    # Every reply kept, and then no more.
    client.socket.settimeout(1)
    received = b""
    try:
        while chunk := client.socket.recv(65536):
            received += chunk
    except TimeoutError:
        pass
    client.socket.settimeout(10)
    replies = received.split(b"\n")
    assert replies[-1] == b""
    assert set(replies[:-1]) == {replies[0]} and replies[0].startswith(b"ddsgen,")
    assert 0 < len(replies) - 1 < 20000
    errors = client.errors()
    assert errors[0][0] == -420 and errors[-1][0] == -350
    # A client that goes on sending queries it never reads is closed.
    flood = server.connect(receive_buffer=4096)
    try:
        for _ in range(200):
            flood.send(query)
    except (BrokenPipeError, ConnectionResetError):
        pass
    # Reading now would make room for replies: wait for the server to give up.
    deadline = time.monotonic() + 20
    while "its replies were not read" not in server.stderr() and time.monotonic() < deadline:
        time.sleep(0.05)
    assert "its replies were not read" in server.stderr()
    assert flood.closed()
    assert server.connect().query("*IDN?").startswith("ddsgen,")


def test_a_client_that_sends_nothing_is_closed_after_the_idle_timeout(start_server):
    server = start_server("--idle-timeout", "1")
    client = server.connect()
    talker = server.connect()
    started = time.monotonic()
    for _ in range(6):
        assert talker.query("*OPC?") == "1"
        time.sleep(0.3)
    assert client.closed(timeout=5)
    assert 1 <= time.monotonic() - started < 5
    assert "idle timeout" in server.stderr()


def test_a_thousand_connections_are_refused_politely_and_the_run_goes_on(start_server):
    server = start_server("--max-connections", "4")
    owner = server.connect()
    owner.upload(b"\x00\x01" * 64)
    owner.write("OUTP ON")
    assert owner.query("RUN:STAT?") == "RUNNING"
    before = int(owner.query("MEAS:FRAM?"))
    crowd = []
    refused = 0
    for _ in range(1000):
        try:
            crowd.append(server.connect(timeout=5))
        except OSError:
            refused += 1  # the listen queue was full: refused by the kernel
    for client in crowd[:3]:
        assert client.query("*OPC?") == "1"
    for client in crowd[3:]:
        line = client.read_line()
        assert line.startswith(b'110,"Too many connections'), line
        assert client.closed()
    for client in crowd:
        client.close()
    assert owner.query("RUN:STAT?") == "RUNNING"
    assert int(owner.query("MEAS:FRAM?")) > before
    owner.write("OUTP OFF")
    assert owner.query("RUN:STAT?;:SYST:ERR?") == 'IDLE;0,"No error"'
    assert "refused" in server.stderr()
