// SPDX-License-Identifier: MIT
// The pseudo-random bit sequences of ITU-T O.150 (and the common PRBS7):
// a shift register of N bits whose polynomial x^N + x^K + 1 gives the
// recurrence a(t) = a(t-N) xor a(t-K), of period 2^N - 1 for any nonzero
// seed. The first N bits are the seed, from its highest bit down. O.150
// sends the 2^15-1, 2^23-1 and 2^31-1 sequences inverted; so does this.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct PrbsPolynomial {
    int Order = 0; // N
    int Tap = 0;   // K
    bool Inverted = false;
};

// The orders offered: 7, 9, 11, 15, 20, 23 and 31. Any thread.
std::span<const PrbsPolynomial> PrbsPolynomials();
std::optional<PrbsPolynomial> PrbsOfOrder(int order);

// One sequence's bits, one per call. Any thread, one object per sequence.
class PrbsGenerator {
public:
    // The seed lies in 1 .. 2^N - 1.
    PrbsGenerator(PrbsPolynomial polynomial, uint32_t seed);

    // The next bit of the sequence (after the inversion, if any).
    bool Next();

private:
    PrbsPolynomial Polynomial;
    uint32_t State;
    uint32_t Mask;
};
