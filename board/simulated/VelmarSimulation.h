// SPDX-License-Identifier: MIT
// Status codes of the simulated board, the libVelmar.so that ships with the
// program so it runs without a board. They are the library's own choice; the
// program shows any nonzero frame status unchanged in the window title.
// The environment variables that shape the simulated boards are described in
// board/README.md.
#pragma once

// The call did what it was asked.
#define VELMAR_SIM_STATUS_OK 0u
// No board answers under this driver index (0 to 31, see VELMAR_SIM_BOARDS).
#define VELMAR_SIM_STATUS_NO_BOARD 1001u
// A pointer the call needs is null, DIO_StreamOpen got a Mode other than 0,
// or DIO_StreamSetClocks got a clock below 0 or not finite.
#define VELMAR_SIM_STATUS_BAD_ARGUMENT 1002u
// DIO_StreamFrame or DIO_StreamClose on a board whose stream is not open.
#define VELMAR_SIM_STATUS_STREAM_NOT_OPEN 1003u
// DIO_StreamOpen on a board whose stream is already open (it stays open).
#define VELMAR_SIM_STATUS_STREAM_ALREADY_OPEN 1004u
// DIO_StreamFrame before DIO_ConfigureEx ever set up the board's ports.
#define VELMAR_SIM_STATUS_NOT_CONFIGURED 1005u
// QueryDeviceInfo: the name is longer than *NameSize; *NameSize bytes of it
// were written and *NameSize now holds its full length.
#define VELMAR_SIM_STATUS_NAME_TRUNCATED 1006u
// DIO_StreamFrame: the on-board FIFO ran empty before this frame arrived (the
// host was late). The frame was still taken whole; the byte count says so.
#define VELMAR_SIM_STATUS_UNDERRUN 1007u
// DIO_StreamFrame: an injected failure (VELMAR_SIM_FAIL_FRAME or
// VELMAR_SIM_FAIL_EVERY) when VELMAR_SIM_FAIL_STATUS does not name another.
#define VELMAR_SIM_STATUS_INJECTED_FAILURE 1008u
// DIO_StreamFrame: the frame's words do not carry on the counter that
// VELMAR_SIM_CHECK_COUNTER asks for (a frame was lost, repeated or reordered,
// or its words are wrong). Takes the place of any other status; the byte
// count is what it would have been.
#define VELMAR_SIM_STATUS_DISCONTINUITY 1009u
