// SPDX-License-Identifier: MIT
#include "scpi/Error.h"

#include "text/Printable.h"

namespace scpi {

namespace {

// A detail longer than this is cut: an error is one short line of a reply.
constexpr size_t MostDetailBytes = 64;

// Joins the two parts with ";" and no space: -113 about "FOO:BAR" becomes "Undefined
// header;FOO:BAR". Only the detail is shortened; the text before it is kept whole.
Error Compose(int code, std::string_view text, std::string_view detail)
{
    Error error{code, std::string(text)};
    // Without a detail the separator is left out too, so the text stays exactly the standard one.
    if (!detail.empty())
        error.Text += ";" + Shortened(detail, MostDetailBytes);
    return error;
}

} // namespace

// Every text is a string literal, so the returned view stays valid for the whole run and the
// caller need not copy it. A code added to ErrorCode needs a case here as well, or its text will
// be empty.
std::string_view StandardErrorText(int code)
{
    switch (code) {
    // Zero has a text because ErrorQueue::Pop answers an empty queue with this code.
    case NoError:
        return "No error";
    case CommandError:
        return "Command error";
    case SyntaxError:
        return "Syntax error";
    case InvalidSeparator:
        return "Invalid separator";
    case DataTypeError:
        return "Data type error";
    case ParameterNotAllowed:
        return "Parameter not allowed";
    case MissingParameter:
        return "Missing parameter";
    case ProgramMnemonicTooLong:
        return "Program mnemonic too long";
    case UndefinedHeader:
        return "Undefined header";
    case HeaderSuffixOutOfRange:
        return "Header suffix out of range";
    case InvalidCharacterInNumber:
        return "Invalid character in number";
    case ExponentTooLarge:
        return "Exponent too large";
    case InvalidSuffix:
        return "Invalid suffix";
    case SuffixTooLong:
        return "Suffix too long";
    case SuffixNotAllowed:
        return "Suffix not allowed";
    case InvalidCharacterData:
        return "Invalid character data";
    case CharacterDataTooLong:
        return "Character data too long";
    case InvalidStringData:
        return "Invalid string data";
    case StringDataNotAllowed:
        return "String data not allowed";
    case BlockDataError:
        return "Block data error";
    case InvalidBlockData:
        return "Invalid block data";
    case BlockDataNotAllowed:
        return "Block data not allowed";
    case ExecutionError:
        return "Execution error";
    case CommandProtected:
        return "Command protected";
    case SettingsConflict:
        return "Settings conflict";
    case DataOutOfRange:
        return "Data out of range";
    case TooMuchData:
        return "Too much data";
    case IllegalParameterValue:
        return "Illegal parameter value";
    case QueueOverflow:
        return "Queue overflow";
    case InputBufferOverrun:
        return "Input buffer overrun";
    case QueryInterrupted:
        return "Query INTERRUPTED";
    case QueryUnterminated:
        return "Query UNTERMINATED";
    // An unlisted code is not an exception: StandardError would then build an Error whose text is
    // empty, or just ";" and the detail.
    default:
        return {};
    }
}

// The text is looked up from the code, so callers choose only the code and the detail.
Error StandardError(int code, std::string_view detail)
{
    return Compose(code, StandardErrorText(code), detail);
}

// Neither the sign of `code` nor a clash with a standard code is checked; the caller's text is
// used as given.
Error DeviceError(int code, std::string_view text, std::string_view detail)
{
    return Compose(code, text, detail);
}

} // namespace scpi
