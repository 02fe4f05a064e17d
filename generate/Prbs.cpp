// SPDX-License-Identifier: MIT
#include "generate/Prbs.h"

namespace {

// PRBS7 is the sequence of many serial links; the others are O.150's.
constexpr PrbsPolynomial kPolynomials[] = {
    {7, 6, false},  {9, 5, false},  {11, 9, false}, {15, 14, true},
    {20, 3, false}, {23, 18, true}, {31, 28, true},
};

} // namespace

std::span<const PrbsPolynomial> PrbsPolynomials()
{
    return kPolynomials;
}

std::optional<PrbsPolynomial> PrbsOfOrder(int order)
{
    for (const PrbsPolynomial& polynomial : kPolynomials)
        if (polynomial.Order == order)
            return polynomial;
    return std::nullopt;
}

PrbsGenerator::PrbsGenerator(PrbsPolynomial polynomial, uint32_t seed)
    : Polynomial(polynomial), State(seed), Mask(uint32_t((uint64_t{1} << polynomial.Order) - 1))
{
}

bool PrbsGenerator::Next()
{
    // The register holds a(t) .. a(t+N-1), a(t) in its highest bit.
    const int order = Polynomial.Order;
    const uint32_t oldest = (State >> (order - 1)) & 1;
    const uint32_t incoming = oldest ^ ((State >> (Polynomial.Tap - 1)) & 1);
    State = ((State << 1) | incoming) & Mask;
    return (oldest != 0) != Polynomial.Inverted;
}
