// SPDX-License-Identifier: MIT
// The board driver library's C interface: libVelmar.so.
//
// Every function returns a 32-bit result; all but GetDevices take the board's
// driver index (0 to 31, the bit under which GetDevices reports the board)
// first. The program relies only on the GetDevices mask and the
// DIO_StreamFrame status; any library that exports these seven functions with
// these meanings can stand in for the one that ships (see README.md).
// This header is under the MIT licence like the rest of ddsgen, so a board
// maker may implement it in a library under any licence of their own.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define VELMAR_API __attribute__((visibility("default")))
#else
#define VELMAR_API
#endif

// Bit n set: a board with driver index n is present.
VELMAR_API uint32_t GetDevices(void);

// Fills *ProductId, the name (at most *NameSize bytes, no terminator) and
// *NameSize (in: the buffer's size, out: the name's length). The last two
// arguments are reserved and passed as null.
VELMAR_API uint32_t QueryDeviceInfo(uint32_t DeviceIndex, uint32_t* ProductId, uint32_t* NameSize,
                                    char* Name, void* Reserved1, void* Reserved2);

// Opens the board's frame stream; Mode is passed as 0.
VELMAR_API uint32_t DIO_StreamOpen(uint32_t DeviceIndex, uint32_t Mode);

// Configures the digital ports: one byte, four bytes and one byte lie behind
// the three pointers.
VELMAR_API uint32_t DIO_ConfigureEx(uint32_t DeviceIndex, void* Outputs, void* Data,
                                    void* TristateMask);

// Sets the stream clock in hertz; 0 selects the external clock. The two
// values are the same; the library may write back what it achieved.
VELMAR_API uint32_t DIO_StreamSetClocks(uint32_t DeviceIndex, double* ReadClockHz,
                                        double* WriteClockHz);

// Sends one frame of FrameWords 16-bit words and returns once it has gone out
// or failed: 0 for success. *BytesTransferred tells how much went out.
VELMAR_API uint32_t DIO_StreamFrame(uint32_t DeviceIndex, uint32_t FrameWords, uint16_t* Frame,
                                    uint32_t* BytesTransferred);

// Ends the stream.
VELMAR_API uint32_t DIO_StreamClose(uint32_t DeviceIndex);

#ifdef __cplusplus
}
#endif
