// SPDX-License-Identifier: MIT
// A run's settings by one set of bounds and one conversion, and each
// refusal in a command line's words and in a script's.
#include "runcontrol/RunSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Checks three steps with tables of rows: RangeOf and WholeSetting for whole-number settings,
// TimeSetting for the two given in seconds, and SettingComplaint for the text of a refusal. An
// accepted value comes back as a number, a refused one as an empty optional. Many rows sit on a
// bound or just beside it, and the same bounds appear again in the refusal texts, so a changed
// limit has to be changed there too.
TEST(RunSettings, WholeSettingsWithinTheirBounds)
{
    const struct {
        Setting Which;
        uint64_t Least, Most;
    } cases[] = {{Setting::Device, 0, 31},
                 {Setting::ClockKhz, 0, 40000},
                 {Setting::Frames, 1, 9223372036854775807u},
                 {Setting::Words, 1, 9223372036854775807u}};
    for (const auto& c : cases) {
        EXPECT_EQ(RangeOf(c.Which).Least, c.Least);
        EXPECT_EQ(RangeOf(c.Which).Most, c.Most);
        EXPECT_EQ(WholeSetting(c.Which, c.Least), c.Least);
        EXPECT_EQ(WholeSetting(c.Which, c.Most), c.Most);
        // The largest bound is 2^63 - 1, so adding 1 still fits in uint64_t and does not wrap to
        // 0.
        EXPECT_EQ(WholeSetting(c.Which, c.Most + 1), std::nullopt);
        // With a least value of 0 the unsigned subtraction would wrap to 18446744073709551615 and
        // test the upper bound again.
        if (c.Least > 0) {
            EXPECT_EQ(WholeSetting(c.Which, c.Least - 1), std::nullopt);
        }
    }
}

// Seconds are decimals read exactly and cut towards zero at the counter's
// 100 ns, whichever front end gives them.
TEST(RunSettings, TimesAreExactDecimalsCutTowardsZero)
{
    const struct {
        Setting Which;
        const char* Text;
        // Ticks of 100 ns, 10000000 to the second. 0.00100009 s is 10000.9 ticks, cut to 10000;
        // 0.00000009 s is 0.9, cut to 0 and refused. 86400.0000001 s is one tick too many. 1e3 is
        // refused for its form, since 1000 s would be in range.
        std::optional<int64_t> Ticks;
    } cases[] = {
        {Setting::Interval, "0.00100009", 10000},
        {Setting::Interval, "0.001", 10000},
        {Setting::Interval, "0.0009", std::nullopt},
        {Setting::Interval, "86400", 864000000000},
        {Setting::Interval, "86400.0000001", std::nullopt},
        {Setting::Seconds, "0.0000001", 1},
        {Setting::Seconds, "0.00000009", std::nullopt},
        {Setting::Seconds, "0.3", 3000000},
        {Setting::Seconds, "1000000000", 10000000000000000},
        {Setting::Seconds, "1e3", std::nullopt},
        {Setting::Seconds, "-1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeSetting(c.Which, c.Text), c.Ticks) << c.Text;
}

TEST(RunSettings, RefusalsInEachFrontEndsWords)
{
    const struct {
        Setting Which;
        Wording Words;
        const char* Given;
        // Which bound was missed. Command texts give the whole range either way; the script rows
        // for Frames and Words name just the missed one, "at least 1" or "at most ...".
        bool Above;
        const char* Said;
    } cases[] = {
        {Setting::ClockKhz, Wording::Command, "40001", true,
         "'40001' is not a whole number from 0 to 40000"},
        {Setting::Frames, Wording::Command, "0", false,
         "'0' is not a whole number from 1 to 9223372036854775807"},
        {Setting::Interval, Wording::Command, "0.0009", false,
         "'0.0009' is not a number of seconds from 0.001 to 86400"},
        {Setting::Seconds, Wording::Command, "0", false,
         "'0' is not a number of seconds from 0.0000001 to 1000000000"},
        {Setting::ClockKhz, Wording::Script, "", true,
         "clock_khz: 1 to 40000 kHz, or 0 for the board's external clock"},
        {Setting::Device, Wording::Script, "", true, "device: a board index from 0 to 31"},
        {Setting::Frames, Wording::Script, "", false, "frames: at least 1"},
        {Setting::Words, Wording::Script, "", true, "words: at most 9223372036854775807"},
        {Setting::Seconds, Wording::Script, "", false, "seconds: more than 0, at most 10^9"},
        {Setting::Interval, Wording::Script, "", false, "interval: 0.001 to 86400 seconds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingComplaint(c.Which, c.Words, c.Given, c.Above), c.Said);
}

} // namespace
