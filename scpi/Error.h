// SPDX-License-Identifier: MIT
// The errors of a SCPI device: the standard codes of IEEE 488.2 and
// SCPI-1999 with their texts, and the device's own positive codes with the
// program's texts. An error's text may quote the client's bytes as they
// came; the reply escapes them (scpi/Reply's ErrorReply), so a NUL, a
// control byte or a byte that is not UTF-8 never reaches a reply raw.
#pragma once

#include <string>
#include <string_view>

namespace scpi {

enum ErrorCode : int {
    NoError = 0,
    CommandError = -100,
    SyntaxError = -102,
    InvalidSeparator = -103,
    DataTypeError = -104,
    ParameterNotAllowed = -108,
    MissingParameter = -109,
    ProgramMnemonicTooLong = -112,
    UndefinedHeader = -113,
    HeaderSuffixOutOfRange = -114,
    InvalidCharacterInNumber = -121,
    ExponentTooLarge = -123,
    InvalidSuffix = -131,
    SuffixTooLong = -134,
    SuffixNotAllowed = -138,
    InvalidCharacterData = -141,
    CharacterDataTooLong = -144,
    InvalidStringData = -151,
    StringDataNotAllowed = -158,
    BlockDataError = -160,
    InvalidBlockData = -161,
    BlockDataNotAllowed = -168,
    ExecutionError = -200,
    CommandProtected = -203,
    SettingsConflict = -221,
    DataOutOfRange = -222,
    TooMuchData = -223,
    IllegalParameterValue = -224,
    QueueOverflow = -350,
    InputBufferOverrun = -363,
    QueryInterrupted = -410,
    QueryUnterminated = -420,
};

// Any thread: the standard text of `code` ("Undefined header"), or an
// empty text when the code is none of the above.
std::string_view StandardErrorText(int code);

// One error as the queue holds it: its code and its whole text, the
// standard or the program's text followed by ";" and the detail, if any.
struct Error {
    int Code = NoError;
    std::string Text;

    bool operator==(const Error&) const = default;
};

// Any thread: a standard error, with what it is about (a header, a value as
// the client wrote it), cut to a line's length.
Error StandardError(int code, std::string_view detail = {});

// Any thread: an error of the device's own, a positive code with the
// program's text; the detail is escaped as above.
Error DeviceError(int code, std::string_view text, std::string_view detail = {});

} // namespace scpi
