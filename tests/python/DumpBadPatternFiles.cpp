// SPDX-License-Identifier: MIT
// Writes the pattern files the window refuses (tests/support/BadPatternFiles.h)
// into a folder for the Python tests: each file's bytes as NAME.txt, and
// cases.json listing each name with its failing line and the window's text.
// Usage: DumpBadPatternFiles FOLDER
#include "tests/support/BadPatternFiles.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: DumpBadPatternFiles FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    nlohmann::json cases = nlohmann::json::array();
    for (const BadPatternFile& file : BadPatternFiles()) {
        std::ofstream(folder + "/" + file.Name + ".txt", std::ios::binary) << file.Bytes;
        cases.push_back({{"name", file.Name}, {"line", file.Line}, {"text", file.Text}});
    }
    std::ofstream out(folder + "/cases.json");
    out << cases.dump(1) << '\n';
    return out ? 0 : 1;
}
