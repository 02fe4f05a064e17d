// SPDX-License-Identifier: MIT
// ddsstream's outputs, the report and the CSV log, watched for writes that
// failed: each loss is said once on standard error, with its reason.
#pragma once

#include <iosfwd>
#include <string>

class OutputWatch {
public:
    // `csv` may be null (no log). The streams must outlive the watch.
    OutputWatch(std::ostream& out, std::ostream* csv, std::string csvName, std::ostream& err);

    // Main thread: true once a write to either output has failed (what is
    // buffered is not written); says so the first time.
    bool Lost();
    // Main thread: writes out what both outputs buffer, then as Lost.
    bool Flush();

private:
    void Check(std::ostream& stream, bool flush, const std::string& what, bool& said);

    std::ostream& out_;
    std::ostream* csv_;
    std::string csvName_;
    std::ostream& err_;
    bool outLost_ = false;
    bool csvLost_ = false;
};
