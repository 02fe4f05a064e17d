// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/PatternBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(PatternBlock, ReadsWordsInEitherByteOrder)
{
    const std::string bytes("\x12\x34\xAB\xCD\xAB\xCD", 6);
    const auto normal = WordsOfBlock(bytes, false);
    const auto swapped = WordsOfBlock(bytes, true);
    EXPECT_EQ(std::get<RunTable>(normal).Expand(), (PatternTable{0x1234, 0xABCD, 0xABCD}));
    EXPECT_EQ(std::get<RunTable>(swapped).Expand(), (PatternTable{0x3412, 0xCDAB, 0xCDAB}));
    EXPECT_EQ(std::get<RunTable>(normal).Runs().size(), 2u);
}

TEST(PatternBlock, RefusesAnOddByte)
{
    const auto odd = WordsOfBlock(std::string("\x01\x02\x03", 3), false);
    EXPECT_EQ(std::get<scpi::Error>(odd).Code, scpi::InvalidBlockData);
}

TEST(PatternBlock, AnEmptyBlockIsAnEmptyTable)
{
    EXPECT_TRUE(std::get<RunTable>(WordsOfBlock("", false)).empty());
}

} // namespace
