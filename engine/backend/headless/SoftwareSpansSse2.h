#pragma once
// The textured spans four pixels at a time with SSE2, which every x86-64 processor has. They
// give exactly the pixels of the scalar spans: the same arithmetic, lane by lane, on 16-bit
// lanes laid out as the scalar spans' 64-bit words (r, g, b, a from the low end).

#include "backend/headless/SoftwareSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define POLLEN_HAVE_VECTOR_SPANS 1

namespace pollen {
namespace spans {

/// Each 16-bit lane (up to 65025) divided by 255, rounded, as div255Lanes.
POLLEN_FORCE_INLINE __m128i div255x8(__m128i t) {
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

/// Each pixel's alpha lane copied into its four lanes.
POLLEN_FORCE_INLINE __m128i broadcastAlpha(__m128i p) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
}

/// Two straight pixels (16-bit lanes) made premultiplied, their alpha kept.
POLLEN_FORCE_INLINE __m128i premultiply2(__m128i x) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i pm = div255x8(_mm_mullo_epi16(x, broadcastAlpha(x)));
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, pm), _mm_and_si128(alphaLanes, x));
}

struct VectorTint {
    __m128i color;  ///< r, g, b and 255 for alpha, twice
    __m128i alpha;
    bool opaque;
};

inline VectorTint makeVectorTint(const Tint& t) {
    const auto r = static_cast<short>(t.r), g = static_cast<short>(t.g),
               b = static_cast<short>(t.b);
    return {_mm_set_epi16(255, b, g, r, 255, b, g, r), _mm_set1_epi16(static_cast<short>(t.a)),
            t.a == 255};
}

/// applyTint on two premultiplied pixels.
template <TintKind TINT>
POLLEN_FORCE_INLINE __m128i tint2(__m128i p, const VectorTint& t) {
    if (TINT == TintKind::TINT_NONE) return p;
    if (TINT == TintKind::TINT_ALPHA) return div255x8(_mm_mullo_epi16(p, t.alpha));
    const __m128i c = div255x8(_mm_mullo_epi16(p, t.color));
    return t.opaque ? c : div255x8(_mm_mullo_epi16(c, t.alpha));
}

/// Four premultiplied pixels (two per register) over the buffer, as blend does each.
POLLEN_FORCE_INLINE void blend4(uint8_t* d, __m128i s01, __m128i s23) {
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dst, alphaBytes), alphaBytes)) != 0xFFFF) {
        // A see-through target (an off-screen picture): the scalar blend works out its alpha.
        alignas(16) uint64_t p[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(p), s01);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 2), s23);
        for (int i = 0; i < 4; ++i) blend(d + 4 * i, p[i]);
        return;
    }
    // Over an opaque target the general formula also covers the scalar shortcuts: a
    // transparent source leaves the pixel as it is and an opaque one replaces it.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i d01 = _mm_unpacklo_epi8(dst, zero), d23 = _mm_unpackhi_epi8(dst, zero);
    const __m128i o01 = _mm_add_epi16(
        s01, div255x8(_mm_mullo_epi16(d01, _mm_sub_epi16(full, broadcastAlpha(s01)))));
    const __m128i o23 = _mm_add_epi16(
        s23, div255x8(_mm_mullo_epi16(d23, _mm_sub_epi16(full, broadcastAlpha(s23)))));
    // packus clamps lanes above 255 as saturateLanes does.
    const __m128i out = _mm_or_si128(_mm_packus_epi16(o01, o23), alphaBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}

/// Four straight texels (one per 32-bit lane) tinted and blended over the buffer.
template <TintKind TINT>
POLLEN_FORCE_INLINE void drawStraight4(uint8_t* d, __m128i w, const VectorTint& t) {
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_and_si128(w, alphaBytes);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) return;  // all transparent
    if (TINT == TintKind::TINT_NONE &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaBytes)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), w);
        return;
    }
    blend4(d, tint2<TINT>(premultiply2(_mm_unpacklo_epi8(w, zero)), t),
           tint2<TINT>(premultiply2(_mm_unpackhi_epi8(w, zero)), t));
}

POLLEN_FORCE_INLINE __m128i gatherRow4(const uint8_t* row, const Sampler& s, int64_t u,
                                       int64_t du) {
    const uint32_t w0 = loadWord(row + clampTexel(u >> 16, s.tx0, s.tx1) * 4);
    const uint32_t w1 = loadWord(row + clampTexel((u + du) >> 16, s.tx0, s.tx1) * 4);
    const uint32_t w2 = loadWord(row + clampTexel((u + 2 * du) >> 16, s.tx0, s.tx1) * 4);
    const uint32_t w3 = loadWord(row + clampTexel((u + 3 * du) >> 16, s.tx0, s.tx1) * 4);
    return _mm_set_epi32(static_cast<int>(w3), static_cast<int>(w2), static_cast<int>(w1),
                         static_cast<int>(w0));
}

POLLEN_FORCE_INLINE __m128i pair(uint64_t low, uint64_t high) {
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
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
            for (; n + 4 <= count; n += 4, u += 4 * du) {
                drawStraight4<TINT>(dst + n * 4,
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n * 4)),
                                    vt);
            }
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
            for (; n + 4 <= count; n += 4, u += 4 * du, src += 8) {
                const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
                drawStraight4<TINT>(dst + n * 4, _mm_unpacklo_epi32(two, two), vt);
            }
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
            drawStraight4<TINT>(dst + n * 4,
                                _mm_set_epi32(static_cast<int>(w[3]), static_cast<int>(w[2]),
                                              static_cast<int>(w[1]), static_cast<int>(w[0])),
                                vt);
        }
    } else if (dv == 0) {
        BilinearRowSampler row(s, v);
        for (; n + 4 <= count; n += 4, u += 4 * du) {
            uint32_t a0, a1, a2, a3;
            const uint64_t p0 = row.sample(u, a0), p1 = row.sample(u + du, a1);
            const uint64_t p2 = row.sample(u + 2 * du, a2), p3 = row.sample(u + 3 * du, a3);
            if ((a0 | a1 | a2 | a3) == 0) continue;  // a fully transparent stretch
            blend4(dst + n * 4, tint2<TINT>(pair(p0, p1), vt), tint2<TINT>(pair(p2, p3), vt));
        }
        for (; n < count; ++n, u += du) {
            uint32_t alpha;
            const uint64_t p = row.sample(u, alpha);
            if (alpha) blend(dst + n * 4, applyTint(p, TINT, t));
        }
        return;
    } else {
        for (; n + 4 <= count; n += 4, u += 4 * du, v += 4 * dv) {
            const uint64_t p0 = sampleBilinear(s, u, v), p1 = sampleBilinear(s, u + du, v + dv);
            const uint64_t p2 = sampleBilinear(s, u + 2 * du, v + 2 * dv);
            const uint64_t p3 = sampleBilinear(s, u + 3 * du, v + 3 * dv);
            blend4(dst + n * 4, tint2<TINT>(pair(p0, p1), vt), tint2<TINT>(pair(p2, p3), vt));
        }
    }
    for (; n < count; ++n, u += du, v += dv) {
        const uint64_t p = BILINEAR ? sampleBilinear(s, u, v) : sampleNearest(s, u, v);
        blend(dst + n * 4, applyTint(p, TINT, t));
    }
}

}  // namespace spans
}  // namespace pollen

#endif  // __SSE2__
