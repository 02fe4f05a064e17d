// SPDX-License-Identifier: MIT
// Every kind of generated pattern, by one set of names: the whole-word
// waveforms of `ddspattern make` and the signals `ddspattern compose` puts
// on bits of the port.
#pragma once

#include <array>
#include <optional>
#include <string_view>

enum class Kind {
    // Whole words (make).
    Sine,
    Triangle,
    Sawtooth,
    Square,
    WalkingOne,
    // Both: a whole word, or bits of the port.
    Counter,
    Gray,
    Constant,
    // Bits of the port (compose).
    Clock,
    Prbs,
    Sequence,
    // Bits of the port, in time (compose --rate): the protocol signals.
    Uart,
    Spi,
    I2c,
    Can,
    I2s,
    Ws2812,
    OneWire,
    Dmx,
    Pwm,
};

// The kinds `ddspattern make` makes, in the order its help lists them.
inline constexpr std::array kWaveformKinds{Kind::Sine,       Kind::Triangle, Kind::Sawtooth,
                                           Kind::Square,     Kind::Counter,  Kind::Gray,
                                           Kind::WalkingOne, Kind::Constant};
// The kinds `ddspattern compose` puts on bits, in the order it takes them.
inline constexpr std::array kSignalKinds{Kind::Clock,    Kind::Counter,  Kind::Gray, Kind::Prbs,
                                         Kind::Sequence, Kind::Constant, Kind::Uart, Kind::Spi,
                                         Kind::I2c,      Kind::Can,      Kind::I2s,  Kind::Ws2812,
                                         Kind::OneWire,  Kind::Dmx,      Kind::Pwm};

// Any thread. The name `make` knows a waveform by ("sine", "walking",
// "constant"), and the kind of such a name.
std::string_view NameOf(Kind kind);
std::optional<Kind> WaveformNamed(std::string_view name);
// Any thread. The option `compose` takes a signal by ("--clock", "--seq",
// "--const"), and the kind of such an option.
std::string_view OptionOf(Kind kind);
std::optional<Kind> SignalOption(std::string_view option);
