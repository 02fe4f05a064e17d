// SPDX-License-Identifier: MIT
#include "generate/ComposedPort.h"

#include "generate/Gray.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <memory>
#include <string>

namespace {

// Turns a set of signals into runs of equal port words without building the whole table.
// PlaceInTime comes first: it converts signals given in time to words and stores the lead, rate
// and length in each signal, which ComposedLength and ComposeRuns then read. ComposeRuns keeps one
// SignalState per signal, ORs their bits into a word, and steps by the shortest time that no
// signal changes. RunBatcher joins what comes out and passes it to the caller's callback. The
// largest 64-bit value stands for a state that never ends.
constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();
constexpr size_t kBatchRuns = 4096;

// A signal in time on the words: its lead's idle, its segments, then idle
// for ever after a transaction (a periodic signal's segments never end).
class TimedState {
public:
    // The lead is treated as a segment of idle levels ending at LeadWords. With a lead of 0 that
    // segment is already over at word 0, so Settle() has to load the first real one before Bits()
    // is asked.
    explicit TimedState(const PortSignal& signal)
        : Signal(signal), Cursor(signal.Timed->Segments()), Levels(signal.Timed->IdleLevels()),
          EndWord(signal.LeadWords)
    {
        Settle();
    }

    uint16_t Bits() const { return Signal.OnPort(Levels); }
    // Settle() leaves EndWord above Word, so the difference is at least 1 and cannot wrap;
    // ComposeRuns needs that to make progress.
    uint64_t Hold() const { return EndWord == kForever ? kForever : EndWord - Word; }
    void Advance(uint64_t words)
    {
        Word += words;
        Settle();
    }

private:
    // Moves on to the segment that holds Word.
    void Settle()
    {
        while (EndWord != kForever && EndWord <= Word) {
            Segment segment;
            if (!Cursor->Next(segment)) {
                Levels = Signal.Timed->IdleLevels();
                EndWord = kForever;
                return;
            }
            Levels = segment.Levels;
            // Ends are computed from the total of ticks, not by adding up rounded lengths, so
            // placement errors do not pile up. At 2.5 words a tick, the second segment of one tick
            // ends exactly at word 5, wherever the first was placed.
            Ticks += segment.Ticks;
            EndWord = Signal.LeadWords
                      + WordOfTick(Ticks, Signal.WordsPerSecond, Signal.Timed->TicksPerSecond());
        }
    }

    const PortSignal& Signal;
    // A cursor may refer to data inside the signal's Timed object, as DmxCursor does with its
    // slots, so the signals must outlive this state.
    std::unique_ptr<SegmentCursor> Cursor;
    uint16_t Levels;
    uint64_t Ticks = 0;   // at the current segment's end
    uint64_t EndWord = 0; // the word after the current segment
    uint64_t Word = 0;    // from the table's start
};

// One signal's place in its period, and its bits there.
class SignalState {
public:
    explicit SignalState(const PortSignal& signal) : Signal(&signal), Period(signal.Period())
    {
        // The first bit is drawn here because Bits() is const and may be called repeatedly for one
        // word; the generator moves on in Advance().
        if (signal.Kind == Kind::Prbs) {
            Prbs.emplace(signal.Polynomial, signal.Seed);
            PrbsBit = Prbs->Next();
        }
        if (signal.Timed)
            Timed.emplace(signal);
    }

    uint16_t Bits() const
    {
        if (Timed)
            return Timed->Bits();
        const PortSignal& signal = *Signal;
        // The step changes once every Divider words. With a divider of 3, position 7 is step 2,
        // where a clock is low and a counter shows 2.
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
            // Position indexes the string directly, one character a word with no divider, so the
            // signal's period must not exceed the string's length.
            return uint16_t((signal.Bits[Position] == '1' ? 1u : 0u) << signal.Low);
        default: // a constant
            break;
        }
        return uint16_t(signal.Value << signal.Low);
    }

    // How many words its bits stay as they are, from this one on.
    uint64_t Hold() const
    {
        if (Timed)
            return Timed->Hold();
        switch (Signal->Kind) {
        case Kind::Clock:
        case Kind::Counter:
        case Kind::Gray:
            // Words left in the current step: with a divider of 5 at position 12, 12 % 5 = 2 words
            // are used and 3 remain, the change coming at 15.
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
        if (Timed) {
            Timed->Advance(words);
            return;
        }
        // One bit is drawn whatever `words` is. That is right because Hold() returns 1 for this
        // kind; a longer hold there would need as many draws here.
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
    std::optional<TimedState> Timed;
};

// Collects runs, joining equal words, and hands them on in batches.
class RunBatcher {
public:
    // Keeps a reference to the callback, which must therefore outlive the batcher.
    explicit RunBatcher(const std::function<void(std::span<const WordRun>)>& write) : Write(write)
    {
        Runs.reserve(kBatchRuns);
    }

    void Add(uint16_t word, uint32_t count)
    {
        // The newest run is held back in Pending because the next word may extend it. It stays out
        // of the batch being flushed, which is what keeps equal words joined across batches. The
        // joined count cannot overflow, as ComposeRuns adds up to a 32-bit total.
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
        // The callback gets a view of Runs, which is cleared right after, so it must use or copy
        // the runs before returning. With nothing collected it is not called.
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

using Wide = unsigned __int128;

// numerator / denominator with `places` decimals, halves rounded up.
std::string Decimal(Wide numerator, Wide denominator, int places)
{
    Wide scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    // Adding half the denominator before dividing rounds halves up, with both sides doubled to
    // stay in integers. 1/8 to 2 places: (2 * 1 * 100 + 8) / 16 = 13, printed as 0.13.
    const Wide scaled = (2 * numerator * scale + denominator) / (2 * denominator);
    std::string digits;
    for (Wide whole = scaled / scale; digits.empty() || whole > 0; whole /= 10)
        digits.insert(digits.begin(), char('0' + int(whole % 10)));
    if (places == 0)
        return digits;
    std::string fraction;
    Wide part = scaled % scale;
    // Runs for a fixed number of places so that leading zeros survive: a part of 5 with 2 places
    // gives "05".
    for (int i = 0; i < places; ++i, part /= 10)
        fraction.insert(fraction.begin(), char('0' + int(part % 10)));
    return digits + "." + fraction;
}

// Walks a timed signal's transaction (or one period of a periodic signal)
// on the words: its length in words, and its largest timing error (in
// words times its ticks a second).
struct TimedWalk {
    // Counted from the end of the lead, which PlaceInTime adds afterwards.
    uint64_t Words = 0;
    Wide LargestError = 0;
};

// A periodic signal is walked for `endTicks` (or until it passes a table's
// length), a transaction to its end.
TimedWalk Walk(const PortSignal& signal, std::optional<Wide> endTicks)
{
    const TimedSignal& timed = *signal.Timed;
    const uint64_t ticksPerSecond = timed.TicksPerSecond();
    const uint64_t wordsPerSecond = signal.WordsPerSecond;
    const std::unique_ptr<SegmentCursor> cursor = timed.Segments();
    TimedWalk walk;
    uint64_t ticks = 0;
    Segment segment;
    while ((!endTicks || ticks < *endTicks) && cursor->Next(segment)) {
        ticks += segment.Ticks;
        const uint64_t word = WordOfTick(ticks, wordsPerSecond, ticksPerSecond);
        // A segment must end on a later word than the one before it, or it would vanish from the
        // table.
        if (word <= walk.Words)
            throw GenerateError(signal.Name + ": at --rate " + std::to_string(wordsPerSecond / 1000)
                                + " a part of it lasts less than a word");
        walk.Words = word;
        // Both positions are scaled by words and ticks a second, which keeps the comparison exact.
        // Tick 3 at 10 ticks and 25 words a second is 75, or 7.5 words; placed at word 8 it is 80,
        // an error of 5, half a word.
        const Wide exact = Wide(ticks) * wordsPerSecond;
        const Wide placed = Wide(word) * ticksPerSecond;
        walk.LargestError =
            std::max(walk.LargestError, placed > exact ? placed - exact : exact - placed);
        // Stops a periodic signal quietly, since its table may be cut with --words. The refusal
        // below is thus reached by transactions, which must fit whole.
        if (endTicks && walk.Words > kMostPatternWords)
            break;
        if (signal.LeadWords + walk.Words > kMostPatternWords)
            throw GenerateError(signal.Name + ": it lasts more words than a table holds ("
                                + std::to_string(kMostPatternWords) + ") at --rate "
                                + std::to_string(wordsPerSecond / 1000));
    }
    return walk;
}

} // namespace

std::vector<std::string> PlaceInTime(std::span<PortSignal> signals, std::optional<uint64_t> rateKhz)
{
    std::vector<std::string> report;
    for (PortSignal& signal : signals) {
        if (!signal.Timed)
            continue;
        if (!rateKhz)
            throw GenerateError(signal.Name
                                + ": a signal given in time needs --rate KHZ, the "
                                  "clock the pattern will be streamed at");
        const TimedSignal& timed = *signal.Timed;
        const uint64_t wordsPerSecond = *rateKhz * 1000;
        const uint64_t ticksPerSecond = timed.TicksPerSecond();
        // Comes before the walk, so that a rate too low is refused in the protocol's own terms
        // rather than by Walk's general message.
        timed.CheckRate(wordsPerSecond);
        signal.WordsPerSecond = wordsPerSecond;
        TimedWalk walk;
        if (const uint64_t cycle = timed.CycleTicks(); cycle > 0) {
            // The words repeat after the least number of cycles that lasts
            // a whole number of words.
            const uint64_t cycles =
                ticksPerSecond
                / std::gcd(ticksPerSecond, uint64_t(Wide(cycle) * wordsPerSecond % ticksPerSecond));
            // For a cycle of 3 ticks at 10 ticks and 25 words a second, 75 % 10 = 5 and gcd(10, 5)
            // = 5, so 2 cycles are needed: 6 ticks, exactly 15 words.
            const Wide ticks = Wide(cycles) * cycle;
            signal.LeadWords = 0;
            // Capped at the 64-bit maximum, so a huge cycle stays too long for a table instead of
            // wrapping to a short one.
            signal.CycleWords = uint64_t(std::min<Wide>(ticks * wordsPerSecond / ticksPerSecond,
                                                        std::numeric_limits<uint64_t>::max()));
            walk = Walk(signal, ticks);
        } else {
            // Without a given lead, the line idles for one bit time. A lead of 2,000,000 ps at
            // 10,000 kHz is 20 words. It must be set before Walk, which counts it against the
            // table's limit.
            signal.LeadWords =
                signal.LeadPicoseconds
                    ? WordOfTick(*signal.LeadPicoseconds, wordsPerSecond, 1'000'000'000'000)
                    : WordOfTick(timed.BitTicks(), wordsPerSecond, ticksPerSecond);
            walk = Walk(signal, std::nullopt);
            signal.TransactionWords = signal.LeadWords + walk.Words;
        }
        // Has the same scale as LargestError, so their ratio needs no conversion. With 2 ticks a
        // bit in the example of 10 ticks and 25 words a second, this is 50: 5.000 words per bit,
        // and an error of 5 is 10.00 %.
        const Wide bitWords = Wide(timed.BitTicks()) * wordsPerSecond;
        report.push_back(signal.Name + ": " + Decimal(bitWords, ticksPerSecond, 3)
                         + " words per bit, timing error at most "
                         + Decimal(walk.LargestError * 100, bitWords, 2) + " % of a bit");
    }
    return report;
}

void CheckSignals(std::span<const PortSignal> signals)
{
    if (signals.empty()) {
        std::string options;
        for (size_t i = 0; i < kSignalKinds.size(); ++i)
            options += std::string(i == 0                        ? ""
                                   : i + 1 < kSignalKinds.size() ? ", "
                                                                 : " and ")
                       + std::string(OptionOf(kSignalKinds[i]));
        throw GenerateError("no signal to compose: give at least one of " + options);
    }
    // Compares each pair once and names the lowest shared bit: masks 0x06 and 0x0C share 0x04,
    // reported as bit 2.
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
        // Dividing by the common factor before multiplying gives the least common multiple:
        // periods 6 and 4 give a factor of 2 and a result of 12. Periods must not be 0, or the
        // overflow test below divides by zero.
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
    const PortSignal* longest = nullptr;
    for (const PortSignal& signal : signals)
        if (signal.TransactionWords > 0
            && (longest == nullptr || signal.TransactionWords > longest->TransactionWords))
            longest = &signal;
    // A given length may cut the common period anywhere, but may not cut a transaction short.
    if (words) {
        if (*words == 0 || *words > kMostPatternWords)
            throw GenerateError("--words must be 1 to " + limit + ", not "
                                + std::to_string(*words));
        if (longest != nullptr && *words < longest->TransactionWords)
            throw GenerateError("--words " + std::to_string(*words) + " is shorter than "
                                + longest->Name + ", which lasts "
                                + std::to_string(longest->TransactionWords) + " words");
        return uint32_t(*words);
    }
    const std::optional<uint64_t> period = CommonPeriod(signals);
    if (!period || *period > kMostPatternWords)
        throw GenerateError("the signals (" + SignalsOf(signals) + ") repeat after "
                            + (period ? std::to_string(*period) : "more than 18446744073709551615")
                            + " words, more than a table holds (" + limit
                            + "): cut it with --words N");
    if (longest == nullptr || longest->TransactionWords <= *period)
        return uint32_t(*period);
    // The period repeated whole until it holds the longest transaction.
    const uint64_t length = (longest->TransactionWords + *period - 1) / *period * *period;
    // Rounding up to whole periods can pass the limit even when period and transaction each fit. A
    // transaction of 25 words over a period of 10 takes (25 + 9) / 10 * 10 = 30.
    if (length > kMostPatternWords)
        throw GenerateError(longest->Name + " lasts " + std::to_string(longest->TransactionWords)
                            + " words, which the port's period of " + std::to_string(*period)
                            + " words fills whole in " + std::to_string(length)
                            + ", more than a table holds (" + limit + ")");
    return uint32_t(length);
}

void ComposeRuns(std::span<const PortSignal> signals, uint32_t count,
                 const std::function<void(std::span<const WordRun>)>& write)
{
    // New states on each call start from word 0. Timed ones read the rate and lead that
    // PlaceInTime stored.
    std::vector<SignalState> states(signals.begin(), signals.end());
    RunBatcher batcher(write);
    for (uint64_t left = count; left > 0;) {
        uint16_t word = 0;
        // Starting from the words left cuts the last run at `count` and bounds a hold that never
        // ends.
        uint64_t hold = left;
        for (const SignalState& state : states) {
            word |= state.Bits();
            hold = std::min(hold, state.Hold());
        }
        batcher.Add(word, uint32_t(hold));
        // The shortest hold is within what each state allows in Advance(). Clocks with dividers 2
        // and 3 step by 2, 1, 1 and 2 words, then repeat the pattern with their levels inverted or
        // not as their steps fall.
        for (SignalState& state : states)
            state.Advance(hold);
        left -= hold;
    }
    // Hands over the run still pending and the last, partly filled batch, which would otherwise be
    // lost.
    batcher.Finish();
}
