// SPDX-License-Identifier: MIT
// Fuzz target of the SCPI messages: arbitrary bytes through the message
// reader, the parser, a command table and the parameters' conversions, into
// the error queue and the replies. The input's first byte chooses the chunk
// size the stream is fed in. Properties: the same messages for the stream
// fed whole and in chunks (each message's storage given back for the next
// block); the reader never holds more than its limits; each message ends in
// commands or an error of a known code; a message's commands, written out
// plainly (absolute headers, NR3 numbers, blocks), read back to the same
// commands; no reply carries a control byte.
#include "FuzzCheck.h"

#include "scpi/CommandTree.h"
#include "scpi/Conversion.h"
#include "scpi/ErrorQueue.h"
#include "scpi/MessageReader.h"
#include "scpi/Parser.h"
#include "scpi/Reply.h"

#include <cstdio>

namespace {

using namespace scpi;

// Small limits, so that the fuzzer reaches them.
constexpr ReaderLimits Limits{.MostMessageBytes = 512, .MostBlockBytes = 1024};

const CommandTree& Tree()
{
    static const CommandTree tree = [] {
        CommandTree made;
        made.Add("*IDN?", 1);
        made.Add("[SOURce:]FREQuency[:CW]", 2);
        made.Add("[SOURce:]FREQuency[:CW]?", 3);
        made.Add("OUTPut[:STATe]", 4);
        made.Add("SYSTem:ERRor[:NEXT]?", 5);
        made.Add("BOARd[:SELect]", 6);
        return made;
    }();
    return tree;
}

// With `recycle`, each message's text is given back for the next block.
std::vector<FramedMessage> Frame(std::string_view stream, size_t chunk, bool recycle,
                                 bool& inMessage)
{
    MessageReader reader(Limits);
    std::vector<FramedMessage> framed;
    for (size_t at = 0; at < stream.size(); at += chunk) {
        for (FramedMessage& message : reader.Feed(stream.substr(at, chunk))) {
            framed.push_back(message);
            if (recycle)
                reader.Recycle(std::move(message.Text));
        }
        Require(reader.HeldBytes() <= Limits.MostMessageBytes + Limits.MostBlockBytes,
                "the reader holds more than its limits");
    }
    inMessage = reader.InMessage();
    return framed;
}

void RequireKnown(const Error& error, std::string_view message)
{
    Require(!StandardErrorText(error.Code).empty() && error.Code < 0, "an error of no known code",
            message);
}

std::string Written(const Parameter& parameter)
{
    if (const auto* number = std::get_if<DecimalNumber>(&parameter))
        return Nr3(number->Value) + number->Suffix;
    if (const auto* number = std::get_if<NonDecimalNumber>(&parameter)) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "#H%llX", static_cast<unsigned long long>(number->Value));
        return hex;
    }
    if (const auto* data = std::get_if<CharacterData>(&parameter))
        return data->Text;
    if (const auto* string = std::get_if<StringData>(&parameter)) {
        std::string quoted = "\"";
        for (const char c : string->Text)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + "\"";
    }
    return DefiniteBlock(std::get<BlockData>(parameter).Bytes);
}

// The commands as a message with absolute headers and each parameter in its
// plainest form.
std::string Written(const std::vector<Command>& commands)
{
    std::string message;
    for (const Command& command : commands) {
        if (!message.empty())
            message += ';';
        message += command.Common ? "" : ":";
        message += command.Header();
        for (size_t i = 0; i < command.Parameters.size(); ++i)
            message += (i == 0 ? " " : ",") + Written(command.Parameters[i]);
    }
    return message;
}

void Run(const Command& command, ErrorQueue& errors, ResponseMessage& response)
{
    const auto id = Tree().Match(command);
    if (const auto* error = std::get_if<Error>(&id)) {
        Require(error->Code == UndefinedHeader, "a match failed otherwise than -113");
        errors.Push(*error);
        return;
    }
    const WholeRange range{.Minimum = 1, .Maximum = 40000, .Default = 10000};
    for (const Parameter& parameter : command.Parameters) {
        const auto frequency = FrequencyKHz(parameter, range);
        if (const auto* error = std::get_if<Error>(&frequency))
            errors.Push(*error);
        else
            Require(std::get<uint64_t>(frequency) >= range.Minimum
                        && std::get<uint64_t>(frequency) <= range.Maximum,
                    "a frequency outside its range");
        const auto boolean = Boolean(parameter);
        if (const auto* error = std::get_if<Error>(&boolean))
            errors.Push(*error);
        const auto count = WholeNumberOrInfinite(parameter, range, true);
        if (const auto* error = std::get_if<Error>(&count))
            errors.Push(*error);
        else
            Require(std::get<Count>(count).Infinite
                        || (std::get<Count>(count).Value >= range.Minimum
                            && std::get<Count>(count).Value <= range.Maximum),
                    "a count outside its range");
        if (const auto* string = std::get_if<StringData>(&parameter))
            response.Add(QuotedString(string->Text));
    }
    if (command.Query)
        response.Add(errors.PopReply());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t chunk = 1 + TakeByte(input) % 64;
    bool wholeInMessage = false;
    bool chunkedInMessage = false;
    const auto framed = Frame(input, input.size() + 1, false, wholeInMessage);
    Require(framed == Frame(input, chunk, true, chunkedInMessage), "chunks frame otherwise", input);
    Require(wholeInMessage == chunkedInMessage, "chunks leave another unfinished message", input);

    ErrorQueue errors(10);
    for (const FramedMessage& message : framed) {
        if (message.Refusal != 0) {
            Require(message.Refusal == InputBufferOverrun || message.Refusal == TooMuchData,
                    "a refusal of another code");
            errors.Push(StandardError(message.Refusal));
            continue;
        }
        const ParsedMessage parsed = ParseMessage(message.Text);
        if (parsed.Fault) {
            RequireKnown(*parsed.Fault, message.Text);
            errors.Push(*parsed.Fault);
        }
        const std::string written = Written(parsed.Commands);
        const ParsedMessage again = ParseMessage(written);
        Require(!again.Fault && again.Commands == parsed.Commands,
                "the commands written out read back otherwise", written);
        ResponseMessage response;
        for (const Command& command : parsed.Commands)
            Run(command, errors, response);
        const std::string reply = response.Terminated();
        for (size_t i = 0; i + 1 < reply.size(); ++i)
            Require(static_cast<unsigned char>(reply[i]) >= 0x20, "a control byte in a reply",
                    reply);
    }
    Require(errors.Count() <= 10, "the error queue grew past its capacity");
    while (errors.Count() > 0) {
        const std::string reply = errors.PopReply();
        for (const char c : reply)
            Require(static_cast<unsigned char>(c) >= 0x20, "a control byte in an error", reply);
    }
    return 0;
}
