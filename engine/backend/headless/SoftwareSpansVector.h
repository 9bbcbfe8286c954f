#pragma once
// The spans four pixels at a time, on the lane operations of the processor's vector
// unit (SSE2 on x86-64, NEON on ARM). They give exactly the pixels of the scalar spans: the
// same arithmetic, lane by lane. Without a vector unit POLLEN_HAVE_VECTOR_SPANS stays unset
// and the renderer uses the scalar spans.

#include "backend/headless/SoftwareSpans.h"

#if defined(__SSE2__)
#include "backend/headless/SoftwareSpansSse2.h"
#elif defined(__ARM_NEON) || defined(__ARM_NEON__)
#include "backend/headless/SoftwareSpansNeon.h"
#endif

#if POLLEN_HAVE_VECTOR_SPANS

namespace pollen {
namespace spans {

using simd::Lanes2;
using simd::Pixels4;

/// Each lane (up to 65025) divided by 255, rounded, as div255Lanes.
POLLEN_FORCE_INLINE Lanes2 div255x8(Lanes2 t) {
    t = simd::add(t, simd::splat(128));
    return simd::shiftRight8(simd::add(t, simd::shiftRight8(t)));
}

/// Two straight pixels made premultiplied, their alpha kept.
POLLEN_FORCE_INLINE Lanes2 premultiply2(Lanes2 x) {
    return simd::mergeAlpha(div255x8(simd::mul(x, simd::broadcastAlpha(x))), x);
}

struct VectorTint {
    Lanes2 color;  ///< r, g, b and 255 for alpha, twice
    Lanes2 alpha;
    bool opaque;
};

inline VectorTint makeVectorTint(const Tint& t) {
    const auto lane = [](uint32_t v) { return static_cast<uint16_t>(v); };
    return {simd::lanes(lane(t.r), lane(t.g), lane(t.b), 255), simd::splat(lane(t.a)), t.a == 255};
}

/// applyTint on two premultiplied pixels.
template <TintKind TINT>
POLLEN_FORCE_INLINE Lanes2 tint2(Lanes2 p, const VectorTint& t) {
    if (TINT == TintKind::TINT_NONE) return p;
    if (TINT == TintKind::TINT_ALPHA) return div255x8(simd::mul(p, t.alpha));
    const Lanes2 c = div255x8(simd::mul(p, t.color));
    return t.opaque ? c : div255x8(simd::mul(c, t.alpha));
}

/// Four premultiplied pixels (two per register) over the buffer, as blend does each.
POLLEN_FORCE_INLINE void blend4(uint8_t* d, Lanes2 s01, Lanes2 s23) {
    const Pixels4 dst = simd::load4(d);
    if (!simd::allAlphaOpaque(dst)) {
        // A see-through target (an off-screen picture): the scalar blend works out its alpha.
        uint64_t p[4];
        simd::storePair(p, s01);
        simd::storePair(p + 2, s23);
        for (int i = 0; i < 4; ++i) blend(d + 4 * i, p[i]);
        return;
    }
    // Over an opaque target the general formula also covers the scalar shortcuts: a
    // transparent source leaves the pixel as it is and an opaque one replaces it.
    const Lanes2 full = simd::splat(255);
    const Lanes2 o01 = simd::add(
        s01, div255x8(simd::mul(simd::widenLow(dst), simd::sub(full, simd::broadcastAlpha(s01)))));
    const Lanes2 o23 = simd::add(
        s23, div255x8(simd::mul(simd::widenHigh(dst), simd::sub(full, simd::broadcastAlpha(s23)))));
    // Narrowing clamps lanes above 255 as saturateLanes does.
    simd::store4(d, simd::withOpaqueAlpha(simd::narrowSaturated(o01, o23)));
}

/// blend4 on the first `count` (1 to 3) pixels only. The others of the copy it works on are
/// opaque, so an opaque row still takes the four-pixel steps.
POLLEN_FORCE_INLINE void blend4Partial(uint8_t* d, int count, Lanes2 s01, Lanes2 s23) {
    uint8_t four[16];
    const uint32_t opaque = 0xFF000000u;
    for (int i = count; i < 4; ++i) std::memcpy(four + 4 * i, &opaque, 4);
    std::memcpy(four, d, static_cast<size_t>(count) * 4);
    blend4(four, s01, s23);
    std::memcpy(d, four, static_cast<size_t>(count) * 4);
}

/// constantSpan four pixels at a time.
inline void constantSpanVector(uint8_t* dst, int count, uint64_t s) {
    const uint32_t sa = static_cast<uint32_t>(s >> 48);
    if (sa == 0) return;
    int n = 0;
    if (sa >= 255) {
        const Pixels4 w = simd::splatWord(packLanes(s));
        for (; n + 4 <= count; n += 4) simd::store4(dst + n * 4, w);
    } else {
        const Lanes2 s2 = simd::pair(s, s);
        for (; n + 4 <= count; n += 4) blend4(dst + n * 4, s2, s2);
    }
    constantSpan(dst + n * 4, count - n, s);
}

/// lerpLanes on two pixels, each with its weight (0..255) in its four lanes. No lane can
/// overflow: p * (256 - f) + q * f stays within 255 * 256.
POLLEN_FORCE_INLINE Lanes2 lerp2(Lanes2 p, Lanes2 q, Lanes2 f) {
    const Lanes2 rest = simd::sub(simd::splat(256), f);
    return simd::shiftRight8(
        simd::add(simd::add(simd::mul(p, rest), simd::mul(q, f)), simd::splat(128)));
}

/// A sample point as sampleBilinear splits it: the texel up and left of it and the weights.
struct BilinearPoint {
    int64_t x, y;
    uint16_t fx, fy;
};

POLLEN_FORCE_INLINE BilinearPoint bilinearPoint(int64_t u, int64_t v) {
    const int64_t uu = u - FIXED_ONE / 2, vv = v - FIXED_ONE / 2;
    return {uu >> 16, vv >> 16, static_cast<uint16_t>((uu >> 8) & 255),
            static_cast<uint16_t>((vv >> 8) & 255)};
}

/// Whether all four texels around the point lie inside the frame, so none is clamped.
POLLEN_FORCE_INLINE bool hasAllNeighbours(const Sampler& s, const BilinearPoint& p) {
    return p.x >= s.tx0 && p.x < s.tx1 && p.y >= s.ty0 && p.y < s.ty1;
}

/// Two pixels' four texels each (`top`: a's and b's left texels, then their right ones; the
/// same for `bottom`) filtered by the weights in their lanes, as two premultiplied pixels;
/// `seen` tells whether any of the eight texels is not transparent (when none is, both pixels
/// are 0). Premultiplying an opaque texel changes nothing, so the scalar shortcut for opaque
/// neighbourhoods needs no twin here.
POLLEN_FORCE_INLINE Lanes2 filter2(Pixels4 top, Pixels4 bottom, Lanes2 fx, Lanes2 fy, bool& seen) {
    seen = !(simd::allAlphaZero(top) && simd::allAlphaZero(bottom));
    if (!seen) return simd::splat(0);
    Lanes2 topLeft = simd::widenLow(top), topRight = simd::widenHigh(top);
    Lanes2 bottomLeft = simd::widenLow(bottom), bottomRight = simd::widenHigh(bottom);
    if (!simd::allAlphaOpaque(top) || !simd::allAlphaOpaque(bottom)) {
        topLeft = premultiply2(topLeft);
        topRight = premultiply2(topRight);
        bottomLeft = premultiply2(bottomLeft);
        bottomRight = premultiply2(bottomRight);
    }
    return lerp2(lerp2(topLeft, topRight, fx), lerp2(bottomLeft, bottomRight, fx), fy);
}

/// sampleBilinear at two points, as two premultiplied pixels; `seen` as filter2's.
POLLEN_FORCE_INLINE Lanes2 sampleBilinear2(const Sampler& s, int64_t ua, int64_t va, int64_t ub,
                                           int64_t vb, bool& seen) {
    const BilinearPoint a = bilinearPoint(ua, va), b = bilinearPoint(ub, vb);
    Pixels4 top, bottom;
    if (hasAllNeighbours(s, a) && hasAllNeighbours(s, b)) {
        // Inside the frame the left and right texels are neighbours in memory.
        const size_t stride = static_cast<size_t>(s.width) * 4;
        const uint8_t* pa = s.pixels + static_cast<size_t>(a.y) * stride + a.x * 4;
        const uint8_t* pb = s.pixels + static_cast<size_t>(b.y) * stride + b.x * 4;
        top = simd::loadPairs(pa, pb);
        bottom = simd::loadPairs(pa + stride, pb + stride);
    } else {
        const auto column = [&s](int64_t x) { return clampTexel(x, s.tx0, s.tx1); };
        const auto row = [&s](int64_t y) { return clampTexel(y, s.ty0, s.ty1); };
        const int ax0 = column(a.x), ax1 = column(a.x + 1), ay0 = row(a.y), ay1 = row(a.y + 1);
        const int bx0 = column(b.x), bx1 = column(b.x + 1), by0 = row(b.y), by1 = row(b.y + 1);
        top = simd::words4(s.texel(ax0, ay0), s.texel(bx0, by0), s.texel(ax1, ay0),
                           s.texel(bx1, by0));
        bottom = simd::words4(s.texel(ax0, ay1), s.texel(bx0, by1), s.texel(ax1, ay1),
                              s.texel(bx1, by1));
    }
    return filter2(top, bottom, simd::splat2(a.fx, b.fx), simd::splat2(a.fy, b.fy), seen);
}

/// Whether a + k * d stays well inside 32 bits for k in [0, count].
inline bool fitsInts(int64_t a, int64_t d, int count) {
    constexpr int64_t MOST = int64_t{1} << 30;
    const int64_t b = a + count * d;
    return a > -MOST && a < MOST && b > -MOST && b < MOST;
}

/// The filtered span of a turned quad, four pixels a step: their sample points are worked out
/// side by side in 32-bit lanes, and where all four read texels inside the frame (no clamping)
/// their neighbourhoods are loaded directly. Other steps, the last one to three pixels and
/// sample points too far out for 32 bits sample as sampleBilinear2.
template <TintKind TINT>
void turnedFilteredSpanVector(uint8_t* dst, int count, int64_t u, int64_t v, int64_t du, int64_t dv,
                              const Sampler& s, const VectorTint& vt) {
    const int64_t half = FIXED_ONE / 2;
    const bool inLanes = fitsInts(u - half, du, count + 4) && fitsInts(v - half, dv, count + 4);
    const auto lane = [](int64_t x) { return static_cast<int32_t>(x); };
    simd::Ints4 us = simd::ints4(lane(u - half), lane(u - half + du), lane(u - half + 2 * du),
                                 lane(u - half + 3 * du));
    simd::Ints4 vs = simd::ints4(lane(v - half), lane(v - half + dv), lane(v - half + 2 * dv),
                                 lane(v - half + 3 * dv));
    const simd::Ints4 stepU = simd::splatInt(lane(4 * du)), stepV = simd::splatInt(lane(4 * dv));
    const size_t stride = static_cast<size_t>(s.width) * 4;
    int n = 0;
    for (; n + 4 <= count; n += 4, u += 4 * du, v += 4 * dv, us = simd::addInts(us, stepU),
                                                             vs = simd::addInts(vs, stepV)) {
        const simd::Ints4 xs = simd::wholeTexels(us), ys = simd::wholeTexels(vs);
        bool seen01, seen23;
        Lanes2 p01, p23;
        if (inLanes && simd::allWithin(xs, s.tx0, s.tx1) && simd::allWithin(ys, s.ty0, s.ty1)) {
            int32_t at[4];
            simd::storeInts(at, simd::texelIndex(xs, ys, s.width));
            const uint8_t* p0 = s.pixels + static_cast<size_t>(at[0]) * 4;
            const uint8_t* p1 = s.pixels + static_cast<size_t>(at[1]) * 4;
            const uint8_t* p2 = s.pixels + static_cast<size_t>(at[2]) * 4;
            const uint8_t* p3 = s.pixels + static_cast<size_t>(at[3]) * 4;
            const simd::Ints4 fx = simd::texelFraction(us), fy = simd::texelFraction(vs);
            p01 = filter2(simd::loadPairs(p0, p1), simd::loadPairs(p0 + stride, p1 + stride),
                          simd::spreadFirstTwo(fx), simd::spreadFirstTwo(fy), seen01);
            p23 = filter2(simd::loadPairs(p2, p3), simd::loadPairs(p2 + stride, p3 + stride),
                          simd::spreadLastTwo(fx), simd::spreadLastTwo(fy), seen23);
        } else {
            p01 = sampleBilinear2(s, u, v, u + du, v + dv, seen01);
            p23 = sampleBilinear2(s, u + 2 * du, v + 2 * dv, u + 3 * du, v + 3 * dv, seen23);
        }
        // Sixteen transparent texels: each pixel would blend nothing.
        if (!seen01 && !seen23) continue;
        blend4(dst + n * 4, tint2<TINT>(p01, vt), tint2<TINT>(p23, vt));
    }
    if (n < count) {
        // The last one to three pixels, four at a time as well: the samples past the end are
        // clamped into the frame like any other and blended into a copy, not the row.
        bool seen01, seen23;
        const Lanes2 p01 = sampleBilinear2(s, u, v, u + du, v + dv, seen01);
        const Lanes2 p23 =
            sampleBilinear2(s, u + 2 * du, v + 2 * dv, u + 3 * du, v + 3 * dv, seen23);
        if (seen01 || seen23) {
            blend4Partial(dst + n * 4, count - n, tint2<TINT>(p01, vt), tint2<TINT>(p23, vt));
        }
    }
}

/// Asks for the texels of columns [a, b] one row below `row` to be fetched: the next rows of a
/// quad read them, and an atlas row is too far from the next for the processor to guess.
POLLEN_FORCE_INLINE void prefetchNextRow(const Sampler& s, const uint8_t* row, int64_t a,
                                         int64_t b) {
    const int64_t lo = clampTexel(std::min(a, b), s.tx0, s.tx1);
    const int64_t hi = clampTexel(std::max(a, b), s.tx0, s.tx1);
    const uint8_t* next = row + static_cast<size_t>(s.width) * 4;
    if (next >= s.pixels + static_cast<size_t>(s.ty1 + 1) * s.width * 4) return;
    constexpr int64_t LINE = 64;  // bytes
    for (int64_t at = lo * 4; at <= hi * 4 + 3; at += LINE) __builtin_prefetch(next + at);
    // From a start inside a line, the steps can pass over the last texel's line.
    __builtin_prefetch(next + hi * 4 + 3);
}

/// The most texel columns an upright filtered span keeps filtered vertically at once (the
/// frame's width, plus one either side); wider frames sample each pixel's columns instead.
constexpr int64_t FILTERED_COLUMNS_MOST = 512;

/// Four premultiplied pixels (two per register) drawn over the buffer: skipped when all are
/// transparent, stored when all are opaque (what blending them gives), else blended.
POLLEN_FORCE_INLINE void drawPremultiplied4(uint8_t* d, Lanes2 p01, Lanes2 p23) {
    const Pixels4 p = simd::narrowSaturated(p01, p23);
    if (simd::allAlphaZero(p)) return;
    if (simd::allAlphaOpaque(p)) {
        simd::store4(d, p);
        return;
    }
    blend4(d, p01, p23);
}

/// The filtered span of an upright quad (one texel row pair and weight along it), as the
/// BilinearRowSampler samples it. Each texel column the span reads is filtered vertically once,
/// two at a time, into a table that holds the columns' clamping too; a pixel then reads its
/// left and right columns side by side. False, drawing nothing, for a frame too wide to table.
template <TintKind TINT>
bool filteredRowSpanVector(uint8_t* dst, int count, int64_t u, int64_t v, int64_t du,
                           const Sampler& s, const VectorTint& vt, const Tint& t) {
    // Columns left of the frame read what its first column does, and right of it its last:
    // one table entry either side stands for all of them.
    const int64_t lowest = s.tx0 - 1, highest = s.tx1;
    if (highest - lowest + 2 > FILTERED_COLUMNS_MOST) return false;
    const int64_t uu = u - FIXED_ONE / 2;
    const int64_t ends[2] = {uu >> 16, (uu + (count - 1) * du) >> 16};
    const auto tabled = [&](int64_t column) { return std::min(std::max(column, lowest), highest); };
    const int64_t first = tabled(std::min(ends[0], ends[1]));
    const int64_t last = tabled(std::max(ends[0], ends[1])) + 1;
    const int columns = static_cast<int>(last - first + 1);

    const int64_t vv = v - FIXED_ONE / 2;
    const uint16_t fy = static_cast<uint16_t>((vv >> 8) & 255);
    const size_t stride = static_cast<size_t>(s.width) * 4;
    const uint8_t* row0 =
        s.pixels + static_cast<size_t>(clampTexel(vv >> 16, s.ty0, s.ty1)) * stride;
    const uint8_t* row1 =
        s.pixels + static_cast<size_t>(clampTexel((vv >> 16) + 1, s.ty0, s.ty1)) * stride;
    prefetchNextRow(s, row1, first, last);
    uint64_t table[FILTERED_COLUMNS_MOST + 1];
    const Lanes2 weight = simd::splat(fy);
    const auto column1 = [&](int k) {
        const int x = clampTexel(first + k, s.tx0, s.tx1);
        table[k] = lerpLanes(premultiplied(loadWord(row0 + x * 4)),
                             premultiplied(loadWord(row1 + x * 4)), fy);
    };
    int k = 0;
    for (; k < columns && first + k < s.tx0; ++k) column1(k);
    for (; k + 1 < columns && first + k + 1 <= s.tx1; k += 2) {
        const uint8_t* top = row0 + (first + k) * 4;
        const Pixels4 texels = simd::loadTwoPairs(top, top + (row1 - row0));
        Lanes2 up = simd::widenLow(texels), down = simd::widenHigh(texels);
        if (!simd::allAlphaOpaque(texels)) {
            up = premultiply2(up);
            down = premultiply2(down);
        }
        simd::storePair(table + k, lerp2(up, down, weight));
    }
    for (; k < columns; ++k) column1(k);

    // Pixel n reads table entries e and e + 1 and blends them by its weight.
    const auto weightOf = [](int64_t at) { return static_cast<uint16_t>((at >> 8) & 255); };
    const auto draw4 = [&](int n, const Lanes2 c[4], Lanes2 w01, Lanes2 w23) {
        const Lanes2 p01 =
            lerp2(simd::firstOfEach(c[0], c[1]), simd::secondOfEach(c[0], c[1]), w01);
        const Lanes2 p23 =
            lerp2(simd::firstOfEach(c[2], c[3]), simd::secondOfEach(c[2], c[3]), w23);
        drawPremultiplied4(dst + n * 4, tint2<TINT>(p01, vt), tint2<TINT>(p23, vt));
    };
    int n = 0;
    const bool clamped =
        std::min(ends[0], ends[1]) < lowest || std::max(ends[0], ends[1]) > highest;
    // Relative to the table's first column the entry is the position's whole part, its weight
    // unchanged.
    const int64_t fromFirst = uu - first * FIXED_ONE;
    if (!clamped && fitsInts(fromFirst, du, count + 4)) {
        // Four pixels' entries and weights side by side.
        const auto lane = [](int64_t x) { return static_cast<int32_t>(x); };
        simd::Ints4 ats = simd::ints4(lane(fromFirst), lane(fromFirst + du),
                                      lane(fromFirst + 2 * du), lane(fromFirst + 3 * du));
        const simd::Ints4 step = simd::splatInt(lane(4 * du));
        for (; n + 4 <= count; n += 4, ats = simd::addInts(ats, step)) {
            int32_t e[4];
            simd::storeInts(e, simd::wholeTexels(ats));
            const Lanes2 c[4] = {simd::loadPair(table + e[0]), simd::loadPair(table + e[1]),
                                 simd::loadPair(table + e[2]), simd::loadPair(table + e[3])};
            const simd::Ints4 w = simd::texelFraction(ats);
            draw4(n, c, simd::spreadFirstTwo(w), simd::spreadLastTwo(w));
        }
    }
    const auto entry = [&](int64_t at) { return tabled(at >> 16) - first; };
    int64_t at = uu + n * du;
    for (; n + 4 <= count; n += 4, at += 4 * du) {
        const int64_t at1 = at + du, at2 = at + 2 * du, at3 = at + 3 * du;
        const Lanes2 c[4] = {simd::loadPair(table + entry(at)), simd::loadPair(table + entry(at1)),
                             simd::loadPair(table + entry(at2)),
                             simd::loadPair(table + entry(at3))};
        draw4(n, c, simd::splat2(weightOf(at), weightOf(at1)),
              simd::splat2(weightOf(at2), weightOf(at3)));
    }
    for (; n < count; ++n, at += du) {
        const uint64_t* c = table + entry(at);
        blend(dst + n * 4, applyTint(lerpLanes(c[0], c[1], weightOf(at)), TINT, t));
    }
    return true;
}

/// Four straight texels premultiplied and tinted, two per register. Premultiplying an opaque
/// texel changes nothing, so opaque ones (`opaque`: all four) skip it.
template <TintKind TINT>
POLLEN_FORCE_INLINE void tint4(Pixels4 w, bool opaque, const VectorTint& t, Lanes2& p01,
                               Lanes2& p23) {
    p01 = simd::widenLow(w);
    p23 = simd::widenHigh(w);
    if (!opaque) {
        p01 = premultiply2(p01);
        p23 = premultiply2(p23);
    }
    p01 = tint2<TINT>(p01, t);
    p23 = tint2<TINT>(p23, t);
}

/// Four straight texels tinted and blended over the buffer.
template <TintKind TINT>
POLLEN_FORCE_INLINE void drawStraight4(uint8_t* d, Pixels4 w, const VectorTint& t) {
    if (simd::allAlphaZero(w)) return;
    if (TINT == TintKind::TINT_NONE) {
        if (simd::allAlphaOpaque(w)) {
            simd::store4(d, w);
            return;
        }
        blend4(d, premultiply2(simd::widenLow(w)), premultiply2(simd::widenHigh(w)));
        return;
    }
    Lanes2 p01, p23;
    tint4<TINT>(w, simd::allAlphaOpaque(w), t, p01, p23);
    blend4(d, p01, p23);
}

/// Two straight texels drawn over four pixels (`doubled`: each twice; `lanes`: the two
/// widened), each texel premultiplied once for its two pixels.
POLLEN_FORCE_INLINE void drawDoubledHalf(uint8_t* d, Pixels4 doubled, Lanes2 lanes) {
    if (simd::allAlphaZero(doubled)) return;
    if (simd::allAlphaOpaque(doubled)) {
        simd::store4(d, doubled);
        return;
    }
    const Lanes2 p = premultiply2(lanes);
    blend4(d, simd::doubleFirst(p), simd::doubleSecond(p));
}

/// Four straight texels, each drawn over two pixels side by side. Untinted, each half keeps
/// the shortcuts for opaque and transparent texels, which pictures' edges often take; each texel
/// is premultiplied or tinted once for its two pixels.
template <TintKind TINT>
POLLEN_FORCE_INLINE void drawDoubled4(uint8_t* d, Pixels4 w, const VectorTint& t) {
    if (TINT == TintKind::TINT_NONE) {
        if (simd::allAlphaOpaque(w)) {
            simd::store4(d, simd::doubleLow(w));
            simd::store4(d + 16, simd::doubleHigh(w));
            return;
        }
        drawDoubledHalf(d, simd::doubleLow(w), simd::widenLow(w));
        drawDoubledHalf(d + 16, simd::doubleHigh(w), simd::widenHigh(w));
        return;
    }
    if (simd::allAlphaZero(w)) return;
    Lanes2 p01, p23;
    tint4<TINT>(w, simd::allAlphaOpaque(w), t, p01, p23);
    blend4(d, simd::doubleFirst(p01), simd::doubleSecond(p01));
    blend4(d + 16, simd::doubleFirst(p23), simd::doubleSecond(p23));
}

POLLEN_FORCE_INLINE Pixels4 gatherRow4(const uint8_t* row, const Sampler& s, int64_t u,
                                       int64_t du) {
    return simd::words4(loadWord(row + clampTexel(u >> 16, s.tx0, s.tx1) * 4),
                        loadWord(row + clampTexel((u + du) >> 16, s.tx0, s.tx1) * 4),
                        loadWord(row + clampTexel((u + 2 * du) >> 16, s.tx0, s.tx1) * 4),
                        loadWord(row + clampTexel((u + 3 * du) >> 16, s.tx0, s.tx1) * 4));
}

/// texturedSpan, four pixels at a time; the last few pixels go through the scalar steps.
template <bool BILINEAR, TintKind TINT>
void texturedSpanVector(uint8_t* dst, int count, int64_t u, int64_t v, int64_t du, int64_t dv,
                        const Sampler& s, const Tint& t) {
    const VectorTint vt = makeVectorTint(t);
    int n = 0;
    if (!BILINEAR && dv == 0) {
        const uint8_t* row =
            s.pixels + static_cast<size_t>(clampTexel(v >> 16, s.ty0, s.ty1)) * s.width * 4;
        const int64_t first = u >> 16;
        prefetchNextRow(s, row, first, (u + (count - 1) * du) >> 16);
        if (du == FIXED_ONE && first >= s.tx0 && first + count - 1 <= s.tx1) {
            // One texel per pixel along the row: the picture's row is read four at a time.
            const uint8_t* src = row + first * 4;
            for (; n + 4 <= count; n += 4, u += 4 * du)
                drawStraight4<TINT>(dst + n * 4, simd::load4(src + n * 4), vt);
        } else if (du == FIXED_ONE / 2 && first >= s.tx0 &&
                   ((u + (count - 1) * du) >> 16) <= s.tx1) {
            // Doubled pictures (the usual case at zoom 2): once the span starts on the first
            // half of a texel, every two texels make four pixels.
            if (u & (FIXED_ONE / 2)) {
                blend(dst, applyTint(premultiplied(loadWord(row + first * 4)), TINT, t));
                n = 1;
                u += du;
            }
            const uint8_t* src = row + (u >> 16) * 4;
            // Four texels make eight pixels; opaque untinted ones are copied.
            for (; n + 8 <= count; n += 8, u += 8 * du, src += 16)
                drawDoubled4<TINT>(dst + n * 4, simd::load4(src), vt);
            for (; n + 4 <= count; n += 4, u += 4 * du, src += 8)
                drawStraight4<TINT>(dst + n * 4, simd::loadDoubled2(src), vt);
        } else {
            for (; n + 4 <= count; n += 4, u += 4 * du)
                drawStraight4<TINT>(dst + n * 4, gatherRow4(row, s, u, du), vt);
        }
    } else if (!BILINEAR) {
        for (; n + 4 <= count; n += 4, u += 4 * du, v += 4 * dv) {
            uint32_t w[4];
            for (int i = 0; i < 4; ++i) {
                w[i] = s.texel(clampTexel((u + i * du) >> 16, s.tx0, s.tx1),
                               clampTexel((v + i * dv) >> 16, s.ty0, s.ty1));
            }
            drawStraight4<TINT>(dst + n * 4, simd::words4(w[0], w[1], w[2], w[3]), vt);
        }
    } else if (dv == 0) {
        if (filteredRowSpanVector<TINT>(dst, count, u, v, du, s, vt, t)) return;
        BilinearRowSampler row(s, v);
        for (; n + 4 <= count; n += 4, u += 4 * du) {
            uint32_t a0, a1, a2, a3;
            const uint64_t p0 = row.sample(u, a0), p1 = row.sample(u + du, a1);
            const uint64_t p2 = row.sample(u + 2 * du, a2), p3 = row.sample(u + 3 * du, a3);
            if ((a0 | a1 | a2 | a3) == 0) continue;  // a fully transparent stretch
            blend4(dst + n * 4, tint2<TINT>(simd::pair(p0, p1), vt),
                   tint2<TINT>(simd::pair(p2, p3), vt));
        }
        for (; n < count; ++n, u += du) {
            uint32_t alpha;
            const uint64_t p = row.sample(u, alpha);
            if (alpha) blend(dst + n * 4, applyTint(p, TINT, t));
        }
        return;
    } else {
        turnedFilteredSpanVector<TINT>(dst, count, u, v, du, dv, s, vt);
        return;
    }
    for (; n < count; ++n, u += du, v += dv) {
        const uint64_t p = BILINEAR ? sampleBilinear(s, u, v) : sampleNearest(s, u, v);
        blend(dst + n * 4, applyTint(p, TINT, t));
    }
}

}  // namespace spans
}  // namespace pollen

#endif  // POLLEN_HAVE_VECTOR_SPANS
