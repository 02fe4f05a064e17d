// SPDX-License-Identifier: MIT
// Response data as IEEE 488.2 writes it: NR1 and NR3 numbers, strings,
// definite-length blocks, and the response message that joins the replies
// of one program message's queries.
#pragma once

#include "scpi/Error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace scpi {

// Any thread: an integer as NR1 ("-42").
std::string Nr1(int64_t value);

// Any thread: a number as NR3, the shortest that reads back to the same
// double ("1E+07", "-2.5E-03"); infinity is 9.9E+37 and not-a-number
// 9.91E+37, as SCPI-1999 writes them.
std::string Nr3(double value);

// Any thread: `text` as string response data in double quotes, each quote
// doubled; control bytes and bytes that are not UTF-8 are escaped
// (text/Printable), so that a reply never carries a raw LF that a client
// would take for its end. Bytes go in a block instead.
std::string QuotedString(std::string_view text);

// Any thread: `bytes` as a definite-length block, "#" then the count of
// length digits, the length and the bytes ("#15hello"; "#10" when empty).
std::string DefiniteBlock(std::string_view bytes);

// Any thread: an error as SYSTem:ERRor? answers it: -113,"Undefined header".
std::string ErrorReply(const Error& error);

// The replies of one program message's queries, in order. One thread at a
// time (the connection's).
class ResponseMessage {
public:
    // Adds one query's reply, formatted by the functions above.
    void Add(std::string_view reply);
    // Whether no query has replied: then nothing is sent.
    bool Empty() const { return empty_; }
    // The replies joined with ";" and ended with LF.
    std::string Terminated() const { return text_ + "\n"; }

private:
    std::string text_;
    bool empty_ = true;
};

} // namespace scpi
