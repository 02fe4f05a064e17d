// SPDX-License-Identifier: MIT
// Names the cases of a parameterised suite by their `label` field, so the
// test names say which row of the table failed.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct CaseLabel {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.label;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    }
};
