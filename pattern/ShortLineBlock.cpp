// SPDX-License-Identifier: MIT
#include "pattern/ShortLineBlock.h"

#include "pattern/IntegerConversion.h"

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

#ifdef __SSE2__

// A run is its word widened to 32 bits, then its count.
static_assert(sizeof(WordRun) == 8 && offsetof(WordRun, Count) == 4);
static_assert(kBlockLines % 4 == 0 && kBlockLineBytes == 5);

__m128i Load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Four lines from `first`, each loaded where it starts, so that every
// line's bytes sit in the same places: their digits, four bytes a line, and
// the four bytes that follow them, each line's LF first.
struct FourLines {
    __m128i Digits;
    __m128i LineEnds;
};

FourLines ReadFourLines(const char* first)
{
    const __m128i lines01 = _mm_unpacklo_epi32(Load(first), Load(first + kBlockLineBytes));
    const __m128i lines23 =
        _mm_unpacklo_epi32(Load(first + 2 * kBlockLineBytes), Load(first + 3 * kBlockLineBytes));
    return {_mm_unpacklo_epi64(lines01, lines23), _mm_unpackhi_epi64(lines01, lines23)};
}

// All sixteen bytes hex digits, upper or lower case.
__m128i HexDigits(__m128i v)
{
    const __m128i zero = _mm_setzero_si128();
    // Unsigned "at most": the saturating difference is zero.
    const __m128i digit =
        _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, _mm_set1_epi8('0')), _mm_set1_epi8(9)), zero);
    const __m128i letter = _mm_cmpeq_epi8(
        _mm_subs_epu8(_mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')),
                      _mm_set1_epi8(5)),
        zero);
    return _mm_or_si128(digit, letter);
}

// Four hex digits in each 32-bit lane, the first the highest: their word.
__m128i Words(__m128i v)
{
    // A letter (bit 6 set, unlike a digit) has 1 to 6 in its low bits: 9
    // more is its value.
    const __m128i bit6 = _mm_set1_epi8(0x40);
    const __m128i letter = _mm_cmpeq_epi8(_mm_and_si128(v, bit6), bit6);
    const __m128i values = _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x0F)),
                                        _mm_and_si128(letter, _mm_set1_epi8(9)));
    // Two digits to a byte in each 16-bit lane, then two bytes to a word.
    const __m128i pairs = _mm_and_si128(
        _mm_or_si128(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8)), _mm_set1_epi16(0xFF));
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010100));
}

// The block's sixteen lines are read four at a time, each group's digits
// gathered into one vector and its LFs into another by where the lines
// start (every line has the same length), then checked and converted in a
// few vector operations and written out as runs without a branch per line. Fast because nothing is
// looked up or decided per digit or per line.
BlockForm ReadBlockSse2(const char* p, int32_t previous, WordRun* runs)
{
    constexpr size_t kGroups = kBlockLines / 4;
    constexpr int kFirstBytes = 0x1111; // of each 32-bit lane, in a byte mask
    __m128i digits[kGroups];
    __m128i hex = _mm_set1_epi8(-1);
    __m128i lineEnds = _mm_set1_epi8(-1);
#pragma GCC unroll 4
    for (size_t g = 0; g < kGroups; ++g) {
        const FourLines lines = ReadFourLines(p + 4 * kBlockLineBytes * g);
        digits[g] = lines.Digits;
        hex = _mm_and_si128(hex, HexDigits(lines.Digits));
        lineEnds = _mm_and_si128(lineEnds, _mm_cmpeq_epi8(lines.LineEnds, _mm_set1_epi8('\n')));
    }
    if (_mm_movemask_epi8(hex) != 0xFFFF
        || (_mm_movemask_epi8(lineEnds) & kFirstBytes) != kFirstBytes)
        return BlockForm::Other;

    const __m128i ones = _mm_set1_epi32(1);
    __m128i before = _mm_cvtsi32_si128(previous);
    __m128i repeats = _mm_setzero_si128();
#pragma GCC unroll 4
    for (size_t g = 0; g < kGroups; ++g) {
        const __m128i words = Words(digits[g]);
        // Each line's word beside the one before it.
        repeats = _mm_or_si128(
            repeats, _mm_cmpeq_epi32(words, _mm_or_si128(_mm_slli_si128(words, 4), before)));
        before = _mm_srli_si128(words, 12);
        auto* out = reinterpret_cast<__m128i*>(runs + 4 * g);
        _mm_storeu_si128(out, _mm_unpacklo_epi32(words, ones));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(words, ones));
    }
    return _mm_movemask_epi8(repeats) == 0 ? BlockForm::Distinct : BlockForm::Repeats;
}

#endif

} // namespace

BlockForm ReadBlockPlain(const char* p, int32_t previous, WordRun* runs)
{
    using integer_conversion_detail::kHexDigitValues;
    bool repeats = false;
    for (size_t i = 0; i < kBlockLines; ++i) {
        const char* line = p + kBlockLineBytes * i;
        int32_t word = 0;
        for (size_t d = 0; d < kBlockLineBytes - 1; ++d)
            word = word << 4 | kHexDigitValues[static_cast<unsigned char>(line[d])];
        if (word < 0 || line[kBlockLineBytes - 1] != '\n')
            return BlockForm::Other;
        repeats |= word == previous;
        runs[i] = {static_cast<uint16_t>(word), 1};
        previous = word;
    }
    return repeats ? BlockForm::Repeats : BlockForm::Distinct;
}

BlockForm ReadBlock(const char* p, int32_t previous, WordRun* runs)
{
#ifdef __SSE2__
    return ReadBlockSse2(p, previous, runs);
#else
    return ReadBlockPlain(p, previous, runs);
#endif
}
