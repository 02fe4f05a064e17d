// SPDX-License-Identifier: MIT
// A stream of a simulated board as the program runs one, for the stream
// tests: open, configure and clock it, send frames, and close it again when
// the test ends, also when it fails half-way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "board/Velmar.h"
#include "board/simulated/VelmarSimulation.h"

inline constexpr uint32_t FrameWords = 30720;
inline constexpr uint32_t FrameBytes = 61440;
// The status of a frame the simulated board was told to fail.
inline constexpr uint32_t Injected = VELMAR_SIM_STATUS_INJECTED_FAILURE;

// What DIO_StreamFrame answered.
struct Result {
    uint32_t status;
    uint32_t bytes;

    bool operator==(const Result&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Result& r)
{
    return out << "{status " << r.status << ", bytes " << r.bytes << "}";
}

class Stream {
public:
    explicit Stream(double clockHz, uint32_t index = 0) : index_(index), frame_(FrameWords)
    {
        EXPECT_EQ(DIO_StreamOpen(index_, 0), VELMAR_SIM_STATUS_OK);
        uint8_t outputs = 4;
        uint32_t data = 0xFFFFFFFF;
        uint8_t tristate = 1;
        EXPECT_EQ(DIO_ConfigureEx(index_, &outputs, &data, &tristate), VELMAR_SIM_STATUS_OK);
        SetClock(clockHz);
    }
    ~Stream()
    {
        SetClock(0);
        EXPECT_EQ(DIO_StreamClose(index_), VELMAR_SIM_STATUS_OK);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void SetClock(double clockHz)
    {
        double read = clockHz;
        double write = clockHz;
        EXPECT_EQ(DIO_StreamSetClocks(index_, &read, &write), VELMAR_SIM_STATUS_OK);
    }

    // Sends a frame of zeros.
    Result Send() { return Send(frame_); }

    Result Send(std::vector<uint16_t>& words)
    {
        uint32_t bytes = 0;
        const uint32_t status =
            DIO_StreamFrame(index_, static_cast<uint32_t>(words.size()), words.data(), &bytes);
        return Result{status, bytes};
    }

private:
    uint32_t index_;
    std::vector<uint16_t> frame_;
};
