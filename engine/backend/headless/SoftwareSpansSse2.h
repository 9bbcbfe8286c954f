#pragma once
// The vector spans' lane operations with SSE2, which every x86-64 processor has. One register
// holds four pixels as bytes or two pixels as 16-bit lanes laid out as the scalar spans' 64-bit
// words (r, g, b, a from the low end). SoftwareSpansVector.h builds the spans from these.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define POLLEN_HAVE_VECTOR_SPANS 1

namespace pollen {
namespace spans {
namespace simd {

using Pixels4 = __m128i;  ///< four pixels, one byte a channel
using Lanes2 = __m128i;   ///< two pixels, one 16-bit lane a channel

#define POLLEN_SIMD inline __attribute__((always_inline))

POLLEN_SIMD Pixels4 load4(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
POLLEN_SIMD void store4(uint8_t* p, Pixels4 x) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
}
/// Two texels from p, each twice: w0 w0 w1 w1.
POLLEN_SIMD Pixels4 loadDoubled2(const uint8_t* p) {
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_unpacklo_epi32(two, two);
}
/// Pixels 0 and 1, or 2 and 3, each twice: w0 w0 w1 w1, w2 w2 w3 w3.
POLLEN_SIMD Pixels4 doubleLow(Pixels4 x) {
    return _mm_unpacklo_epi32(x, x);
}
POLLEN_SIMD Pixels4 doubleHigh(Pixels4 x) {
    return _mm_unpackhi_epi32(x, x);
}
/// Two neighbouring texels at a, then two at b: a0 a1 b0 b1.
POLLEN_SIMD Pixels4 loadTwoPairs(const uint8_t* a, const uint8_t* b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}
/// Two neighbouring texels at a and two at b, as a0 b0 a1 b1.
POLLEN_SIMD Pixels4 loadPairs(const uint8_t* a, const uint8_t* b) {
    const __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    return _mm_shuffle_epi32(both, _MM_SHUFFLE(3, 1, 2, 0));
}
/// The same pixel four times.
POLLEN_SIMD Pixels4 splatWord(uint32_t w) {
    return _mm_set1_epi32(static_cast<int>(w));
}
POLLEN_SIMD Pixels4 words4(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    return _mm_set_epi32(static_cast<int>(w3), static_cast<int>(w2), static_cast<int>(w1),
                         static_cast<int>(w0));
}
POLLEN_SIMD bool allAlphaZero(Pixels4 x) {
    const __m128i a = _mm_and_si128(x, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF;
}
POLLEN_SIMD bool allAlphaOpaque(Pixels4 x) {
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(x, alphaBytes), alphaBytes)) == 0xFFFF;
}
POLLEN_SIMD Pixels4 withOpaqueAlpha(Pixels4 x) {
    return _mm_or_si128(x, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

/// Pixels 0 and 1, and 2 and 3, widened to lanes.
POLLEN_SIMD Lanes2 widenLow(Pixels4 x) {
    return _mm_unpacklo_epi8(x, _mm_setzero_si128());
}
POLLEN_SIMD Lanes2 widenHigh(Pixels4 x) {
    return _mm_unpackhi_epi8(x, _mm_setzero_si128());
}
/// Lanes of 0..510 narrowed to bytes, clamped at 255.
POLLEN_SIMD Pixels4 narrowSaturated(Lanes2 low, Lanes2 high) {
    return _mm_packus_epi16(low, high);
}

POLLEN_SIMD Lanes2 pair(uint64_t low, uint64_t high) {
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}
/// The first pixel of x twice, or the second twice.
POLLEN_SIMD Lanes2 doubleFirst(Lanes2 x) {
    return _mm_unpacklo_epi64(x, x);
}
POLLEN_SIMD Lanes2 doubleSecond(Lanes2 x) {
    return _mm_unpackhi_epi64(x, x);
}
POLLEN_SIMD void storePair(uint64_t* out, Lanes2 x) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}
POLLEN_SIMD Lanes2 loadPair(const uint64_t* in) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
}
/// The first pixels of x and y, or their second ones.
POLLEN_SIMD Lanes2 firstOfEach(Lanes2 x, Lanes2 y) {
    return _mm_unpacklo_epi64(x, y);
}
POLLEN_SIMD Lanes2 secondOfEach(Lanes2 x, Lanes2 y) {
    return _mm_unpackhi_epi64(x, y);
}
POLLEN_SIMD Lanes2 splat(uint16_t value) {
    return _mm_set1_epi16(static_cast<short>(value));
}
/// `low` in the first pixel's four lanes, `high` in the second's.
POLLEN_SIMD Lanes2 splat2(uint16_t low, uint16_t high) {
    const auto s = [](uint16_t v) { return static_cast<short>(v); };
    return _mm_set_epi16(s(high), s(high), s(high), s(high), s(low), s(low), s(low), s(low));
}
/// The same four lanes for both pixels.
POLLEN_SIMD Lanes2 lanes(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    const auto s = [](uint16_t v) { return static_cast<short>(v); };
    return _mm_set_epi16(s(a), s(b), s(g), s(r), s(a), s(b), s(g), s(r));
}
POLLEN_SIMD Lanes2 add(Lanes2 x, Lanes2 y) {
    return _mm_add_epi16(x, y);
}
POLLEN_SIMD Lanes2 sub(Lanes2 x, Lanes2 y) {
    return _mm_sub_epi16(x, y);
}
/// The low 16 bits of each product.
POLLEN_SIMD Lanes2 mul(Lanes2 x, Lanes2 y) {
    return _mm_mullo_epi16(x, y);
}
POLLEN_SIMD Lanes2 shiftRight8(Lanes2 x) {
    return _mm_srli_epi16(x, 8);
}
/// Each pixel's alpha lane copied into its four lanes.
POLLEN_SIMD Lanes2 broadcastAlpha(Lanes2 x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
}
/// The colour lanes of rgb with the alpha lanes of alpha.
POLLEN_SIMD Lanes2 mergeAlpha(Lanes2 rgb, Lanes2 alpha) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, rgb), _mm_and_si128(alphaLanes, alpha));
}

// Four signed 32-bit numbers: sample points of four pixels.
using Ints4 = __m128i;

POLLEN_SIMD Ints4 ints4(int32_t a, int32_t b, int32_t c, int32_t d) {
    return _mm_set_epi32(d, c, b, a);
}
POLLEN_SIMD Ints4 splatInt(int32_t a) {
    return _mm_set1_epi32(a);
}
POLLEN_SIMD Ints4 addInts(Ints4 x, Ints4 y) {
    return _mm_add_epi32(x, y);
}
/// x >> 16, rounding down: the whole texels.
POLLEN_SIMD Ints4 wholeTexels(Ints4 x) {
    return _mm_srai_epi32(x, 16);
}
/// Bits 8..15 of x: the 8-bit filter weight of a fixed-point position.
POLLEN_SIMD Ints4 texelFraction(Ints4 x) {
    return _mm_and_si128(_mm_srli_epi32(x, 8), _mm_set1_epi32(255));
}
/// Whether lo <= x < hi in every lane.
POLLEN_SIMD bool allWithin(Ints4 x, int32_t lo, int32_t hi) {
    const __m128i in = _mm_and_si128(_mm_cmpgt_epi32(x, _mm_set1_epi32(lo - 1)),
                                     _mm_cmpgt_epi32(_mm_set1_epi32(hi), x));
    return _mm_movemask_epi8(in) == 0xFFFF;
}
/// y * width + x for x and y in 0..16383 and width up to 16384.
POLLEN_SIMD Ints4 texelIndex(Ints4 x, Ints4 y, int32_t width) {
    // Each lane as the 16-bit pair (x, y) times (1, width), summed.
    return _mm_madd_epi16(_mm_or_si128(x, _mm_slli_epi32(y, 16)),
                          _mm_set1_epi32(1 | (width << 16)));
}
POLLEN_SIMD void storeInts(int32_t* out, Ints4 x) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}
/// Lanes 0 and 1 (0..255) of x, each in its pixel's four lanes; then lanes 2 and 3.
POLLEN_SIMD Lanes2 spreadFirstTwo(Ints4 x) {
    const __m128i doubled = _mm_unpacklo_epi16(_mm_packs_epi32(x, x), _mm_packs_epi32(x, x));
    return _mm_unpacklo_epi32(doubled, doubled);
}
POLLEN_SIMD Lanes2 spreadLastTwo(Ints4 x) {
    const __m128i doubled = _mm_unpacklo_epi16(_mm_packs_epi32(x, x), _mm_packs_epi32(x, x));
    return _mm_unpackhi_epi32(doubled, doubled);
}

}  // namespace simd
}  // namespace spans
}  // namespace pollen

#endif  // __SSE2__
