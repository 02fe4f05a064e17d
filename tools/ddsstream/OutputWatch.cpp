// SPDX-License-Identifier: MIT
#include "tools/ddsstream/OutputWatch.h"

#include "platform/DescriptorOutput.h"

#include <ostream>

// Turns a failed stream into one message per output: Lost and Flush both go through Check, which
// records the loss in outLost_ or csvLost_, so a loss once found stays.
OutputWatch::OutputWatch(std::ostream& out, std::ostream* csv, std::string csvName,
                         std::ostream& err)
    : out_(out), csv_(csv), csvName_(std::move(csvName)), err_(err)
{
}

void OutputWatch::Check(std::ostream& stream, bool flush, const std::string& what, bool& said)
{
    // Without `flush`, a stream still good is left alone; one that has failed goes on to
    // FlushError for the reason.
    if (said || (!flush && stream.good()))
        return;
    const int error = platform::FlushError(stream);
    if (error == 0)
        return;
    said = true;
    err_ << "ddsstream: cannot write " << what << ": " << platform::ErrorText(error) << '\n'
         << std::flush;
}

bool OutputWatch::Lost()
{
    Check(out_, false, "the output", outLost_);
    if (csv_ != nullptr)
        Check(*csv_, false, csvName_, csvLost_);
    return outLost_ || csvLost_;
}

bool OutputWatch::Flush()
{
    Check(out_, true, "the output", outLost_);
    if (csv_ != nullptr)
        Check(*csv_, true, csvName_, csvLost_);
    return outLost_ || csvLost_;
}
