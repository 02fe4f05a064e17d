// SPDX-License-Identifier: MIT
// Parameters of a value-parameterized test as pointers to cases kept for the
// whole process. GoogleTest copies a parameter for each test of its suite, for
// the test's name and in its generator, at every start of the program; and
// ctest starts the program once per test. Cases of megabytes (a field of a
// million characters, a table of a million words) made those copies cost more
// than the tests themselves, several times more under AddressSanitizer.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <vector>

// Keeps CASES and yields pointers to them, in order.
template <typename Case>
auto KeptCases(std::vector<Case> cases)
{
    static std::deque<Case> kept; // a deque never moves what it holds
    std::vector<const Case*> pointers;
    for (Case& c : cases)
        pointers.push_back(&kept.emplace_back(std::move(c)));
    return testing::ValuesIn(pointers);
}

// Pointers to the cases of a table that already lives as long as the process.
template <typename Case>
auto CasesOf(const std::vector<Case>& table)
{
    std::vector<const Case*> pointers;
    for (const Case& c : table)
        pointers.push_back(&c);
    return testing::ValuesIn(pointers);
}
