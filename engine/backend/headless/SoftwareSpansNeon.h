#pragma once
// The vector spans' lane operations with NEON, which every arm64 processor has (and every
// armeabi-v7a Android device): the same operations as SoftwareSpansSse2.h, lane for lane, so
// the spans built from them draw the same bytes. Only ARMv7 intrinsics, so both ABIs build.

#include <cstdint>

#if defined(__ARM_NEON) || defined(__ARM_NEON__)
#include <arm_neon.h>
#define POLLEN_HAVE_VECTOR_SPANS 1

namespace pollen {
namespace spans {
namespace simd {

using Pixels4 = uint8x16_t;  ///< four pixels, one byte a channel
using Lanes2 = uint16x8_t;   ///< two pixels, one 16-bit lane a channel

#define POLLEN_SIMD inline __attribute__((always_inline))

POLLEN_SIMD Pixels4 load4(const uint8_t* p) {
    return vld1q_u8(p);
}
POLLEN_SIMD void store4(uint8_t* p, Pixels4 x) {
    vst1q_u8(p, x);
}
/// Two texels from p, each twice: w0 w0 w1 w1.
POLLEN_SIMD Pixels4 loadDoubled2(const uint8_t* p) {
    const uint32x2_t two = vreinterpret_u32_u8(vld1_u8(p));
    return vreinterpretq_u8_u32(vcombine_u32(vdup_lane_u32(two, 0), vdup_lane_u32(two, 1)));
}
/// Pixels 0 and 1, or 2 and 3, each twice: w0 w0 w1 w1, w2 w2 w3 w3.
POLLEN_SIMD Pixels4 doubleLow(Pixels4 x) {
    const uint32x4_t w = vreinterpretq_u32_u8(x);
    return vreinterpretq_u8_u32(vzipq_u32(w, w).val[0]);
}
POLLEN_SIMD Pixels4 doubleHigh(Pixels4 x) {
    const uint32x4_t w = vreinterpretq_u32_u8(x);
    return vreinterpretq_u8_u32(vzipq_u32(w, w).val[1]);
}
/// Two neighbouring texels at a, then two at b: a0 a1 b0 b1.
POLLEN_SIMD Pixels4 loadTwoPairs(const uint8_t* a, const uint8_t* b) {
    return vcombine_u8(vld1_u8(a), vld1_u8(b));
}
/// Two neighbouring texels at a and two at b, as a0 b0 a1 b1.
POLLEN_SIMD Pixels4 loadPairs(const uint8_t* a, const uint8_t* b) {
    const uint32x2x2_t zipped =
        vzip_u32(vreinterpret_u32_u8(vld1_u8(a)), vreinterpret_u32_u8(vld1_u8(b)));
    return vreinterpretq_u8_u32(vcombine_u32(zipped.val[0], zipped.val[1]));
}
/// The same pixel four times.
POLLEN_SIMD Pixels4 splatWord(uint32_t w) {
    return vreinterpretq_u8_u32(vdupq_n_u32(w));
}
POLLEN_SIMD Pixels4 words4(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    const uint32_t w[4] = {w0, w1, w2, w3};
    return vreinterpretq_u8_u32(vld1q_u32(w));
}
POLLEN_SIMD uint32x4_t alphaOf(Pixels4 x) {
    return vandq_u32(vreinterpretq_u32_u8(x), vdupq_n_u32(0xFF000000u));
}
POLLEN_SIMD bool allAlphaZero(Pixels4 x) {
    const uint64x2_t a = vreinterpretq_u64_u32(alphaOf(x));
    return (vgetq_lane_u64(a, 0) | vgetq_lane_u64(a, 1)) == 0;
}
POLLEN_SIMD bool allAlphaOpaque(Pixels4 x) {
    const uint64x2_t same = vreinterpretq_u64_u32(vceqq_u32(alphaOf(x), vdupq_n_u32(0xFF000000u)));
    return (vgetq_lane_u64(same, 0) & vgetq_lane_u64(same, 1)) == UINT64_MAX;
}
POLLEN_SIMD Pixels4 withOpaqueAlpha(Pixels4 x) {
    return vorrq_u8(x, vreinterpretq_u8_u32(vdupq_n_u32(0xFF000000u)));
}

/// Pixels 0 and 1, and 2 and 3, widened to lanes.
POLLEN_SIMD Lanes2 widenLow(Pixels4 x) {
    return vmovl_u8(vget_low_u8(x));
}
POLLEN_SIMD Lanes2 widenHigh(Pixels4 x) {
    return vmovl_u8(vget_high_u8(x));
}
/// Lanes of 0..510 narrowed to bytes, clamped at 255.
POLLEN_SIMD Pixels4 narrowSaturated(Lanes2 low, Lanes2 high) {
    return vcombine_u8(vqmovn_u16(low), vqmovn_u16(high));
}

POLLEN_SIMD Lanes2 pair(uint64_t low, uint64_t high) {
    return vreinterpretq_u16_u64(vcombine_u64(vcreate_u64(low), vcreate_u64(high)));
}
/// The first pixel of x twice, or the second twice.
POLLEN_SIMD Lanes2 doubleFirst(Lanes2 x) {
    return vcombine_u16(vget_low_u16(x), vget_low_u16(x));
}
POLLEN_SIMD Lanes2 doubleSecond(Lanes2 x) {
    return vcombine_u16(vget_high_u16(x), vget_high_u16(x));
}
POLLEN_SIMD void storePair(uint64_t* out, Lanes2 x) {
    vst1q_u64(out, vreinterpretq_u64_u16(x));
}
POLLEN_SIMD Lanes2 loadPair(const uint64_t* in) {
    return vreinterpretq_u16_u64(vld1q_u64(in));
}
/// The first pixels of x and y, or their second ones.
POLLEN_SIMD Lanes2 firstOfEach(Lanes2 x, Lanes2 y) {
    return vcombine_u16(vget_low_u16(x), vget_low_u16(y));
}
POLLEN_SIMD Lanes2 secondOfEach(Lanes2 x, Lanes2 y) {
    return vcombine_u16(vget_high_u16(x), vget_high_u16(y));
}
POLLEN_SIMD Lanes2 splat(uint16_t value) {
    return vdupq_n_u16(value);
}
/// `low` in the first pixel's four lanes, `high` in the second's.
POLLEN_SIMD Lanes2 splat2(uint16_t low, uint16_t high) {
    return vcombine_u16(vdup_n_u16(low), vdup_n_u16(high));
}
/// The same four lanes for both pixels.
POLLEN_SIMD Lanes2 lanes(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    const uint16_t v[8] = {r, g, b, a, r, g, b, a};
    return vld1q_u16(v);
}
POLLEN_SIMD Lanes2 add(Lanes2 x, Lanes2 y) {
    return vaddq_u16(x, y);
}
POLLEN_SIMD Lanes2 sub(Lanes2 x, Lanes2 y) {
    return vsubq_u16(x, y);
}
/// The low 16 bits of each product.
POLLEN_SIMD Lanes2 mul(Lanes2 x, Lanes2 y) {
    return vmulq_u16(x, y);
}
POLLEN_SIMD Lanes2 shiftRight8(Lanes2 x) {
    return vshrq_n_u16(x, 8);
}
/// Each pixel's alpha lane copied into its four lanes.
POLLEN_SIMD Lanes2 broadcastAlpha(Lanes2 x) {
    return vcombine_u16(vdup_lane_u16(vget_low_u16(x), 3), vdup_lane_u16(vget_high_u16(x), 3));
}
/// The colour lanes of rgb with the alpha lanes of alpha.
POLLEN_SIMD Lanes2 mergeAlpha(Lanes2 rgb, Lanes2 alpha) {
    const uint16_t mask[8] = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
    return vbslq_u16(vld1q_u16(mask), alpha, rgb);
}

// Four signed 32-bit numbers: sample points of four pixels.
using Ints4 = int32x4_t;

POLLEN_SIMD Ints4 ints4(int32_t a, int32_t b, int32_t c, int32_t d) {
    const int32_t v[4] = {a, b, c, d};
    return vld1q_s32(v);
}
POLLEN_SIMD Ints4 splatInt(int32_t a) {
    return vdupq_n_s32(a);
}
POLLEN_SIMD Ints4 addInts(Ints4 x, Ints4 y) {
    return vaddq_s32(x, y);
}
/// x >> 16, rounding down: the whole texels.
POLLEN_SIMD Ints4 wholeTexels(Ints4 x) {
    return vshrq_n_s32(x, 16);
}
/// Bits 8..15 of x: the 8-bit filter weight of a fixed-point position.
POLLEN_SIMD Ints4 texelFraction(Ints4 x) {
    return vandq_s32(vshrq_n_s32(x, 8), vdupq_n_s32(255));
}
/// Whether lo <= x < hi in every lane.
POLLEN_SIMD bool allWithin(Ints4 x, int32_t lo, int32_t hi) {
    const uint32x4_t in = vandq_u32(vcgeq_s32(x, vdupq_n_s32(lo)), vcltq_s32(x, vdupq_n_s32(hi)));
    const uint64x2_t both = vreinterpretq_u64_u32(in);
    return (vgetq_lane_u64(both, 0) & vgetq_lane_u64(both, 1)) == UINT64_MAX;
}
/// y * width + x for x and y in 0..16383 and width up to 16384.
POLLEN_SIMD Ints4 texelIndex(Ints4 x, Ints4 y, int32_t width) {
    return vmlaq_s32(x, y, vdupq_n_s32(width));
}
POLLEN_SIMD void storeInts(int32_t* out, Ints4 x) {
    vst1q_s32(out, x);
}
/// Lanes 0 and 1 (0..255) of x, each in its pixel's four lanes; then lanes 2 and 3.
POLLEN_SIMD Lanes2 spreadFirstTwo(Ints4 x) {
    const uint16x4_t n = vmovn_u32(vreinterpretq_u32_s32(x));
    return vcombine_u16(vdup_lane_u16(n, 0), vdup_lane_u16(n, 1));
}
POLLEN_SIMD Lanes2 spreadLastTwo(Ints4 x) {
    const uint16x4_t n = vmovn_u32(vreinterpretq_u32_s32(x));
    return vcombine_u16(vdup_lane_u16(n, 2), vdup_lane_u16(n, 3));
}

}  // namespace simd
}  // namespace spans
}  // namespace pollen

#endif  // __ARM_NEON
