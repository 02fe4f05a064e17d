# SPDX-License-Identifier: MIT
"""compose against `ddspattern compose`: the same words for ports of words
and of signals in time, the same refusals (as ValueError), and the memory a
long port takes: the array's, and no copy of the table besides."""

import resource
import struct

import numpy
import pytest

import ddsgen
from conftest import run_program

PORTS = [
    ("ClockAndCounter", ["--clock 0:3", "--counter 4-7:2"], None, None),
    ("Sequence", ["--seq 2:0110"], None, 9),
    ("UartBesideAClock", ["--uart 0:baud=115200,parity=even,text=Hi, there", "--clock 1:5"], 1000,
     None),
    ("Pwm", ["--pwm 3:hz=3000,duty=12.5%"], 1000, None),
]


def compose_words(tmp_path, signals, rate_khz, words):
    """The words `ddspattern compose` writes, expanded as `expand --raw` lists them."""
    args = [part for signal in signals for part in signal.split(" ", 1)]
    if rate_khz is not None:
        args += ["--rate", str(rate_khz)]
    if words is not None:
        args += ["--words", str(words)]
    composed = run_program("ddspattern", "compose", *args)
    assert composed.returncode == 0, composed.stderr
    path = tmp_path / "composed.txt"
    path.write_bytes(composed.stdout)
    expanded = run_program("ddspattern", "expand", "--raw", str(path))
    assert expanded.returncode == 0, expanded.stderr
    return list(struct.unpack(f"<{len(expanded.stdout) // 2}H", expanded.stdout))


@pytest.mark.parametrize("signals,rate_khz,words", [p[1:] for p in PORTS],
                         ids=[p[0] for p in PORTS])
def test_the_words_of_ddspattern_compose(tmp_path, signals, rate_khz, words):
    array = ddsgen.compose(*signals, rate_khz=rate_khz, words=words)
    assert array.dtype == numpy.uint16 and array.ndim == 1
    assert array.tolist() == compose_words(tmp_path, signals, rate_khz, words)


def test_an_option_and_its_value_joined_by_an_equals_sign():
    assert ddsgen.compose("--seq=2:0110").tolist() == ddsgen.compose("--seq 2:0110").tolist()


@pytest.mark.parametrize("signals,rate_khz,message", [
    ((), None, "no signal to compose: give at least one of --clock"),
    (("--uart 0:baud=9600,hex=41",), None,
     "--uart 0:baud=9600,hex=41: a signal given in time needs --rate KHZ"),
    (("--uart 0:baud=115200,hex=41",), 230,
     "--uart 0:baud=115200,hex=41: a bit at 115200 baud takes 2 words or more, so --rate must "
     "be 231 or more, not 230"),
    (("--clock 0", "--clock 0:2"), None, "--clock 0 and --clock 0:2 both drive bit 0"),
    (("clock 0",), None, "'clock 0' is not a signal: give it as compose takes it"),
    (("--clock 0",), 40001, "rate_khz: 1 to 40000 kHz"),
])
def test_refusals_are_composes_messages(signals, rate_khz, message):
    with pytest.raises(ValueError) as raised:
        ddsgen.compose(*signals, rate_khz=rate_khz)
    assert str(raised.value).startswith(message)


def test_a_long_port_takes_the_arrays_memory_and_no_more():
    before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    # 2^26 words, 128 MiB as an array: one in a table besides would double it.
    array = ddsgen.compose("--counter 0-15", words=1 << 26)
    grown_mib = (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before) / 1024
    assert array.size == 1 << 26
    assert array[0] == 0 and array[-1] == 0xFFFF and array[65536] == 0
    assert grown_mib < 128 + 32, grown_mib
