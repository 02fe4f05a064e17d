// SPDX-License-Identifier: MIT
#include "generate/ComposedPort.h"

#include "generate/Gray.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <string>

namespace {

constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();
constexpr size_t kBatchRuns = 4096;

// One signal's place in its period, and its bits there.
class SignalState {
public:
    explicit SignalState(const PortSignal& signal) : Signal(&signal), Period(signal.Period())
    {
        if (signal.Kind == Kind::Prbs) {
            Prbs.emplace(signal.Polynomial, signal.Seed);
            PrbsBit = Prbs->Next();
        }
    }

    uint16_t Bits() const
    {
        const PortSignal& signal = *Signal;
        const uint64_t step = Position / signal.Divider;
        const uint64_t steps = (uint64_t{1} << signal.Width()) - 1;
        switch (signal.Kind) {
        case Kind::Clock:
            return uint16_t((step & 1) << signal.Low);
        case Kind::Counter:
            return uint16_t((step & steps) << signal.Low);
        case Kind::Gray:
            return uint16_t((GrayCode(step) & steps) << signal.Low);
        case Kind::Prbs:
            return uint16_t(uint16_t{PrbsBit} << signal.Low);
        case Kind::Sequence:
            return uint16_t((signal.Bits[Position] == '1' ? 1u : 0u) << signal.Low);
        default: // a constant
            break;
        }
        return uint16_t(signal.Value << signal.Low);
    }

    // How many words its bits stay as they are, from this one on.
    uint64_t Hold() const
    {
        switch (Signal->Kind) {
        case Kind::Clock:
        case Kind::Counter:
        case Kind::Gray:
            return Signal->Divider - Position % Signal->Divider;
        case Kind::Constant:
            return kForever;
        default:
            return 1;
        }
    }

    // By `words`, at most Hold().
    void Advance(uint64_t words)
    {
        if (Prbs)
            PrbsBit = Prbs->Next();
        Position = (Position + words) % Period;
    }

private:
    const PortSignal* Signal;
    uint64_t Period;
    uint64_t Position = 0;
    std::optional<PrbsGenerator> Prbs;
    bool PrbsBit = false;
};

// Collects runs, joining equal words, and hands them on in batches.
class RunBatcher {
public:
    explicit RunBatcher(const std::function<void(std::span<const WordRun>)>& write) : Write(write)
    {
        Runs.reserve(kBatchRuns);
    }

    void Add(uint16_t word, uint32_t count)
    {
        if (Pending && Pending->Word == word) {
            Pending->Count += count;
            return;
        }
        if (Pending)
            Runs.push_back(*Pending);
        Pending = WordRun{word, count};
        if (Runs.size() == kBatchRuns)
            Flush();
    }

    void Finish()
    {
        if (Pending)
            Runs.push_back(*Pending);
        Pending.reset();
        Flush();
    }

private:
    void Flush()
    {
        if (!Runs.empty())
            Write(Runs);
        Runs.clear();
    }

    const std::function<void(std::span<const WordRun>)>& Write;
    std::vector<WordRun> Runs;
    std::optional<WordRun> Pending;
};

std::string SignalsOf(std::span<const PortSignal> signals)
{
    std::string names;
    for (const PortSignal& signal : signals)
        names += (names.empty() ? "" : ", ") + signal.Name;
    return names;
}

} // namespace

void CheckSignals(std::span<const PortSignal> signals)
{
    if (signals.empty())
        throw GenerateError("no signal to compose: give at least one of --clock, --counter, "
                            "--gray, --prbs, --seq and --const");
    for (size_t i = 0; i < signals.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (const uint16_t shared = signals[i].Mask() & signals[j].Mask(); shared != 0)
                throw GenerateError(signals[j].Name + " and " + signals[i].Name + " both drive bit "
                                    + std::to_string(std::countr_zero(shared)));
}

std::optional<uint64_t> CommonPeriod(std::span<const PortSignal> signals)
{
    uint64_t period = 1;
    for (const PortSignal& signal : signals) {
        const uint64_t other = signal.Period();
        const uint64_t factor = other / std::gcd(period, other);
        if (period > std::numeric_limits<uint64_t>::max() / factor)
            return std::nullopt;
        period *= factor;
    }
    return period;
}

uint32_t ComposedLength(std::span<const PortSignal> signals, std::optional<uint64_t> words)
{
    const std::string limit = std::to_string(kMostPatternWords);
    if (words) {
        if (*words == 0 || *words > kMostPatternWords)
            throw GenerateError("--words must be 1 to " + limit + ", not "
                                + std::to_string(*words));
        return uint32_t(*words);
    }
    const std::optional<uint64_t> period = CommonPeriod(signals);
    if (!period || *period > kMostPatternWords)
        throw GenerateError("the signals (" + SignalsOf(signals) + ") repeat after "
                            + (period ? std::to_string(*period) : "more than 18446744073709551615")
                            + " words, more than a table holds (" + limit
                            + "): cut it with --words N");
    return uint32_t(*period);
}

void ComposeRuns(std::span<const PortSignal> signals, uint32_t count,
                 const std::function<void(std::span<const WordRun>)>& write)
{
    std::vector<SignalState> states(signals.begin(), signals.end());
    RunBatcher batcher(write);
    for (uint64_t left = count; left > 0;) {
        uint16_t word = 0;
        uint64_t hold = left;
        for (const SignalState& state : states) {
            word |= state.Bits();
            hold = std::min(hold, state.Hold());
        }
        batcher.Add(word, uint32_t(hold));
        for (SignalState& state : states)
            state.Advance(hold);
        left -= hold;
    }
    batcher.Finish();
}
