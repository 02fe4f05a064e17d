// SPDX-License-Identifier: MIT
// A signal given in time (baud, Hz, seconds) rather than in words: a
// protocol's transaction, or a periodic train. It is described in ticks of
// its own clock (half bits, quarter periods, microseconds: whatever makes
// every edge a whole tick) and placed on words only when the port's rate is
// known: tick t begins at word round(t * R / F) for R words and F ticks a
// second, computed exactly, so no error accumulates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Levels held for a number of ticks. Bit i of Levels is the signal's line i
// (in the order its option names the lines).
struct Segment {
    uint16_t Levels = 0;
    uint64_t Ticks = 0;
};

// Walks a signal's segments once, in order. Any thread, one at a time.
class SegmentCursor {
public:
    virtual ~SegmentCursor() = default;
    // The next segment (Ticks > 0); false after a transaction's last one.
    // A periodic signal's cursor never ends.
    virtual bool Next(Segment& segment) = 0;
};

// Immutable once made: every method may be called from any thread.
class TimedSignal {
public:
    virtual ~TimedSignal() = default;
    // Its ticks a second (F).
    virtual uint64_t TicksPerSecond() const = 0;
    // The ticks of one bit (a UART bit, an SPI clock period, a PWM period):
    // the unit of the timing report, and the idle before a transaction when
    // none is given.
    virtual uint64_t BitTicks() const = 0;
    // The lines' levels before and after the transaction.
    virtual uint16_t IdleLevels() const = 0;
    // A periodic signal repeats CycleTicks() forever (0: a transaction).
    virtual uint64_t CycleTicks() const { return 0; }
    // Throws GenerateError (RateTooLow) when a port of `wordsPerSecond`
    // cannot hold the signal's shortest part.
    virtual void CheckRate(uint64_t wordsPerSecond) const = 0;
    // From the transaction's (or the first cycle's) first tick.
    virtual std::unique_ptr<SegmentCursor> Segments() const = 0;
};

// Any thread: the word tick `ticks` begins on, round(ticks * R / F) with
// halves rounded up.
uint64_t WordOfTick(uint64_t ticks, uint64_t wordsPerSecond, uint64_t ticksPerSecond);

// Any thread: the error for `name` (the option as given) that needs at
// least `leastWordsPerSecond` words a second, `need` saying what for ("a
// bit at 115200 baud takes 2 words or more"): it names the least --rate in
// kHz.
[[noreturn]] void RateTooLow(const std::string& name, const std::string& need,
                             uint64_t leastWordsPerSecond, uint64_t wordsPerSecond);

// Any thread: refuses (RateTooLow) a port on which `ticks` ticks of the
// signal last fewer than `words` words, that is when ticks * R < words * F.
void RequireWords(const std::string& name, const std::string& need, uint64_t ticks, uint64_t words,
                  uint64_t ticksPerSecond, uint64_t wordsPerSecond);
