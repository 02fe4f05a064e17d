// SPDX-License-Identifier: MIT
// RUN:LIMit (when a run ends by itself), OUTPut (start, and stop with the
// whole stop sequence) and RUN:STATe?.
#include "runcontrol/RunSettings.h"
#include "scpi/ProgramData.h"
#include "tools/ddsscpi/CommandContext.h"

#include <cmath>

namespace {

scpi::WholeRange CountRange(Setting setting)
{
    const SettingRange range = RangeOf(setting);
    return {range.Least, range.Most, range.Least};
}

std::string CountReply(uint64_t value)
{
    // 0 is no limit; SCPI-1999 writes INFinity as 9.9E+37.
    return value == 0 ? scpi::Nr3(INFINITY) : scpi::Nr1(int64_t(value));
}

// RUN:LIMit:FRAMes and RUN:LIMit:WORDs: a count, or INFinite for none.
template <uint64_t StreamLimit::*Field, Setting Bounds>
void SetCountLimit(CommandContext& context)
{
    const auto count = context.WholeParameter(CountRange(Bounds), true);
    // The parameter is read first and Idle asked only once it is good; the limit stays as it was
    // if either fails. INFinite is stored as 0, which CountReply turns back into infinity.
    if (count && context.Idle())
        context.Device.Limit.*Field = count->Infinite ? 0 : count->Value;
}

template <uint64_t StreamLimit::*Field>
void CountLimit(CommandContext& context)
{
    if (context.Parameters(0, 0))
        context.Response.Add(CountReply(context.Device.Limit.*Field));
}

// Seconds (S, MS or US as suffix) or INFinite, as ticks; 0 for INFinite.
std::optional<int64_t> TimeParameter(CommandContext& context)
{
    if (!context.Parameters(1, 1))
        return std::nullopt;
    const scpi::Parameter& parameter = context.Command.Parameters[0];
    // The word form comes as character data, a number as a DecimalNumber. A wrong word is
    // therefore an illegal value, while any other kind of parameter is a type error.
    if (const auto* word = std::get_if<scpi::CharacterData>(&parameter)) {
        const std::string text = scpi::UpperCase(word->Text);
        if (text == "INF" || text == "INFINITE")
            return 0;
        context.Fail(scpi::StandardError(scpi::IllegalParameterValue, "seconds or INFinite"));
        return std::nullopt;
    }
    const auto* number = std::get_if<scpi::DecimalNumber>(&parameter);
    if (number == nullptr) {
        context.Fail(scpi::StandardError(scpi::DataTypeError, "seconds or INFinite"));
        return std::nullopt;
    }
    const std::string suffix = scpi::UpperCase(number->Suffix);
    // No suffix means seconds. The scale 0 stands for an unknown suffix, as no known one has it.
    const double scale = suffix.empty() || suffix == "S" ? 1
                         : suffix == "MS"                ? 1e-3
                         : suffix == "US"                ? 1e-6
                                                         : 0;
    if (scale == 0) {
        context.Fail(scpi::StandardError(scpi::InvalidSuffix, number->Suffix));
        return std::nullopt;
    }
    const SettingRange range = RangeOf(Setting::Seconds);
    // A part of a tick is dropped: 250 MS is a quarter of TicksPerSecond, rounded down.
    const double ticks = std::floor(number->Value * scale * double(platform::TicksPerSecond));
    // Checked while still a double, as converting one that int64_t cannot hold is undefined.
    // Written as a negated "within" so that a NaN, which fails every comparison, is refused too.
    if (!(ticks >= double(range.Least) && ticks <= double(range.Most))) {
        context.Fail(scpi::StandardError(scpi::DataOutOfRange, "0.0000001 to 1000000000 s"));
        return std::nullopt;
    }
    return int64_t(ticks);
}

void SetTimeLimit(CommandContext& context)
{
    const std::optional<int64_t> ticks = TimeParameter(context);
    // This tests whether a value came, not whether it is nonzero: INFinite gives 0 and must still
    // be stored.
    if (ticks && context.Idle())
        context.Device.Limit.MaxTicks = *ticks;
}

void TimeLimit(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    const int64_t ticks = context.Device.Limit.MaxTicks;
    // The ticks become a double before the division, or fractions of a second would be lost.
    context.Response.Add(ticks == 0 ? scpi::Nr3(INFINITY)
                                    : scpi::Nr3(double(ticks) / platform::TicksPerSecond));
}

// Unlike the limits' setters this does not ask for Idle, since OFF has to work during a run; Start
// makes its own checks. OFF can hold the caller for up to StopPatience while the frame in transfer
// is awaited.
void SetOutput(CommandContext& context)
{
    if (!context.Parameters(1, 1))
        return;
    const std::optional<bool> on = context.Take(scpi::Boolean(context.Command.Parameters[0]));
    if (!on)
        return;
    if (std::optional<scpi::Error> error = *on ? context.Device.Start() : context.Device.Stop())
        context.Fail(std::move(*error));
}

void Output(CommandContext& context)
{
    // Stopping and Stuck also read as 0, so a 0 does not mean that the board is free; RUN:STATe?
    // tells these states apart.
    if (context.Parameters(0, 0))
        context.Response.Add(context.Device.State() == RunState::Running ? "1" : "0");
}

void State(CommandContext& context)
{
    if (!context.Parameters(0, 0))
        return;
    // Every case returns and there is no default, so a compiler can warn when a RunState is added
    // without a reply here.
    switch (context.Device.State()) {
    case RunState::Idle:
        return context.Response.Add("IDLE");
    case RunState::Running:
        return context.Response.Add("RUNNING");
    case RunState::Stopping:
        return context.Response.Add("STOPPING");
    case RunState::Stuck:
        return context.Response.Add("STUCK");
    }
}

} // namespace

std::vector<CommandEntry> RunCommands()
{
    // Each count setter names its limit's field and the setting that bounds it. The two must
    // match, or frames would be checked against the range for words; the query beside it must name
    // the same field to read back what was set.
    return {
        {"RUN:LIMit:FRAMes", SetCountLimit<&StreamLimit::Frames, Setting::Frames>, true},
        {"RUN:LIMit:FRAMes?", CountLimit<&StreamLimit::Frames>},
        {"RUN:LIMit:WORDs", SetCountLimit<&StreamLimit::Words, Setting::Words>, true},
        {"RUN:LIMit:WORDs?", CountLimit<&StreamLimit::Words>},
        {"RUN:LIMit:TIME", SetTimeLimit, true},
        {"RUN:LIMit:TIME?", TimeLimit},
        {"OUTPut[:STATe]", SetOutput, true},
        {"OUTPut[:STATe]?", Output},
        {"RUN:STATe?", State},
    };
}
