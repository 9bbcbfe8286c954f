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

/// sampleBilinear at two points, as two premultiplied pixels; `seen` tells whether any of
/// their eight texels is not transparent (when none is, both pixels are 0). Premultiplying an
/// opaque texel changes nothing, so the scalar shortcut for opaque neighbourhoods needs no
/// twin here.
POLLEN_FORCE_INLINE Lanes2 sampleBilinear2(const Sampler& s, int64_t ua, int64_t va, int64_t ub,
                                           int64_t vb, bool& seen) {
    const BilinearPoint a = bilinearPoint(ua, va), b = bilinearPoint(ub, vb);
    Pixels4 top, bottom;  // a's and b's left texels, then their right ones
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
    const Lanes2 fx = simd::splat2(a.fx, b.fx), fy = simd::splat2(a.fy, b.fy);
    return lerp2(lerp2(topLeft, topRight, fx), lerp2(bottomLeft, bottomRight, fx), fy);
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

/// Four straight texels, each drawn over two pixels side by side. Untinted, each half keeps
/// the shortcuts for opaque and transparent texels, which pictures' edges often take; tinted,
/// each texel is tinted once for its two pixels.
template <TintKind TINT>
POLLEN_FORCE_INLINE void drawDoubled4(uint8_t* d, Pixels4 w, const VectorTint& t) {
    if (TINT == TintKind::TINT_NONE) {
        if (simd::allAlphaOpaque(w)) {
            simd::store4(d, simd::doubleLow(w));
            simd::store4(d + 16, simd::doubleHigh(w));
            return;
        }
        drawStraight4<TINT>(d, simd::doubleLow(w), t);
        drawStraight4<TINT>(d + 16, simd::doubleHigh(w), t);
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
        for (; n + 4 <= count; n += 4, u += 4 * du, v += 4 * dv) {
            bool seen01, seen23;
            const Lanes2 p01 = sampleBilinear2(s, u, v, u + du, v + dv, seen01);
            const Lanes2 p23 =
                sampleBilinear2(s, u + 2 * du, v + 2 * dv, u + 3 * du, v + 3 * dv, seen23);
            // Sixteen transparent texels: each pixel would blend nothing.
            if (!seen01 && !seen23) continue;
            blend4(dst + n * 4, tint2<TINT>(p01, vt), tint2<TINT>(p23, vt));
        }
        if (n < count) {
            // The last one to three pixels, four at a time as well: the samples past the end
            // are clamped into the frame like any other and blended into a copy, not the row.
            bool seen01, seen23;
            const Lanes2 p01 = sampleBilinear2(s, u, v, u + du, v + dv, seen01);
            const Lanes2 p23 =
                sampleBilinear2(s, u + 2 * du, v + 2 * dv, u + 3 * du, v + 3 * dv, seen23);
            if (seen01 || seen23) {
                blend4Partial(dst + n * 4, count - n, tint2<TINT>(p01, vt), tint2<TINT>(p23, vt));
            }
        }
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
