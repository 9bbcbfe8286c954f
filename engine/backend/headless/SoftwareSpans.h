#pragma once
// Pixel spans of the software renderer: one row of a quad sampled from its picture and
// blended into the buffer. Internal to the headless backend.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/Types.h"

namespace pollen {
namespace spans {

constexpr int64_t FIXED_ONE = 65536;

/// x * y / 255, rounded; exact for all 8-bit inputs.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Colours travel as four 16-bit lanes in one 64-bit word (r, g, b, a from the low end), so
// one multiply scales all channels at once.
constexpr uint64_t LANES = 0x00FF00FF00FF00FFull;
constexpr uint64_t LANE_HALF = 0x0080008000800080ull;
constexpr uint64_t LANE_CARRY = 0x0001000100010001ull;
constexpr uint64_t RGB_LANES = 0x0000FFFFFFFFFFFFull;
constexpr uint64_t ALPHA_OPAQUE = 255ull << 48;

#define POLLEN_FORCE_INLINE inline __attribute__((always_inline))

POLLEN_FORCE_INLINE uint64_t expandLanes(uint32_t word) {
    uint64_t x = word;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & LANES;
}

/// Lanes must hold 0..255.
POLLEN_FORCE_INLINE uint32_t packLanes(uint64_t x) {
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
    return static_cast<uint32_t>(x | (x >> 16));
}

/// Each lane (up to 65025) divided by 255, rounded.
POLLEN_FORCE_INLINE uint64_t div255Lanes(uint64_t t) {
    t += LANE_HALF;
    return ((t + ((t >> 8) & LANES)) >> 8) & LANES;
}

/// Lanes of 0..511 clamped to 255.
POLLEN_FORCE_INLINE uint64_t saturateLanes(uint64_t x) {
    uint64_t over = (x >> 8) & LANE_CARRY;
    return (x | (over * 0xFF)) & LANES;
}

POLLEN_FORCE_INLINE uint32_t loadWord(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

POLLEN_FORCE_INLINE uint64_t premultiplied(uint32_t word) {
    uint32_t a = word >> 24;
    if (a == 255) return expandLanes(word);
    if (a == 0) return 0;
    uint64_t pm = div255Lanes(expandLanes(word) * a);
    return (pm & RGB_LANES) | (static_cast<uint64_t>(a) << 48);
}

struct Sampler {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int tx0 = 0, tx1 = 0, ty0 = 0, ty1 = 0;  ///< texels the quad may read (its frame)

    POLLEN_FORCE_INLINE uint32_t texel(int x, int y) const {
        return loadWord(pixels + (static_cast<size_t>(y) * width + x) * 4);
    }
};

enum class TintKind { TINT_NONE, TINT_ALPHA, TINT_COLOR };

struct Tint {
    uint32_t r = 255, g = 255, b = 255, a = 255;
};

POLLEN_FORCE_INLINE int clampTexel(int64_t t, int lo, int hi) {
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(t, lo), hi));
}

POLLEN_FORCE_INLINE uint64_t sampleNearest(const Sampler& s, int64_t u, int64_t v) {
    return premultiplied(
        s.texel(clampTexel(u >> 16, s.tx0, s.tx1), clampTexel(v >> 16, s.ty0, s.ty1)));
}

POLLEN_FORCE_INLINE uint64_t lerpLanes(uint64_t p, uint64_t q, uint64_t f) {
    return ((p * (256 - f) + q * f + LANE_HALF) >> 8) & LANES;
}

// Filtering premultiplied texels keeps transparent neighbours from darkening the edges.
POLLEN_FORCE_INLINE uint64_t sampleBilinear(const Sampler& s, int64_t u, int64_t v) {
    int64_t uu = u - FIXED_ONE / 2, vv = v - FIXED_ONE / 2;
    int64_t xr = uu >> 16, yr = vv >> 16;
    uint64_t fx = static_cast<uint64_t>((uu >> 8) & 255);
    uint64_t fy = static_cast<uint64_t>((vv >> 8) & 255);
    int x0 = clampTexel(xr, s.tx0, s.tx1), x1 = clampTexel(xr + 1, s.tx0, s.tx1);
    int y0 = clampTexel(yr, s.ty0, s.ty1), y1 = clampTexel(yr + 1, s.ty0, s.ty1);
    uint32_t w00 = s.texel(x0, y0), w10 = s.texel(x1, y0);
    uint32_t w01 = s.texel(x0, y1), w11 = s.texel(x1, y1);
    if (((w00 & w10 & w01 & w11) >> 24) == 255) {
        // Opaque neighbourhood: straight and premultiplied are the same.
        uint64_t top = lerpLanes(expandLanes(w00), expandLanes(w10), fx);
        uint64_t bottom = lerpLanes(expandLanes(w01), expandLanes(w11), fx);
        return lerpLanes(top, bottom, fy);
    }
    uint64_t top = lerpLanes(premultiplied(w00), premultiplied(w10), fx);
    uint64_t bottom = lerpLanes(premultiplied(w01), premultiplied(w11), fx);
    return lerpLanes(top, bottom, fy);
}

POLLEN_FORCE_INLINE uint64_t applyTint(uint64_t p, TintKind kind, const Tint& t) {
    if (kind == TintKind::TINT_NONE) return p;
    if (kind == TintKind::TINT_ALPHA) return div255Lanes(p * t.a);
    uint32_t r = static_cast<uint32_t>(p & 0xFF), g = static_cast<uint32_t>((p >> 16) & 0xFF);
    uint32_t b = static_cast<uint32_t>((p >> 32) & 0xFF), a = static_cast<uint32_t>(p >> 48);
    uint64_t c = static_cast<uint64_t>(mul255(r, t.r)) |
                 (static_cast<uint64_t>(mul255(g, t.g)) << 16) |
                 (static_cast<uint64_t>(mul255(b, t.b)) << 32) | (static_cast<uint64_t>(a) << 48);
    return t.a == 255 ? c : div255Lanes(c * t.a);
}

/// Source over with a premultiplied source onto the straight-alpha buffer.
POLLEN_FORCE_INLINE void blend(uint8_t* d, uint64_t s) {
    uint32_t sa = static_cast<uint32_t>(s >> 48);
    if (sa == 0) return;
    if (sa >= 255) {
        uint32_t w = packLanes(s);
        std::memcpy(d, &w, 4);
        return;
    }
    uint32_t dw = loadWord(d);
    uint32_t da = dw >> 24;
    uint32_t inv = 255 - sa;
    if (da == 255) {
        uint64_t out = saturateLanes(s + div255Lanes(expandLanes(dw) * inv));
        uint32_t w = packLanes((out & RGB_LANES) | ALPHA_OPAQUE);
        std::memcpy(d, &w, 4);
        return;
    }
    // A see-through target (an off-screen picture cleared to transparent).
    uint32_t keep = mul255(da, inv);
    uint32_t outA = sa + keep;
    auto channel = [&](int shift, uint32_t dst) {
        uint32_t src = static_cast<uint32_t>((s >> shift) & 0xFF);
        uint32_t pm = src + mul255(dst, keep);
        return static_cast<uint8_t>(std::min<uint32_t>((pm * 255 + outA / 2) / outA, 255));
    };
    d[0] = channel(0, d[0]);
    d[1] = channel(16, d[1]);
    d[2] = channel(32, d[2]);
    d[3] = static_cast<uint8_t>(std::min<uint32_t>(outA, 255));
}

/// One premultiplied colour over `count` pixels, as blend does each: a solid quad, or a
/// picture whose every texel the quad reads is the same.
inline void constantSpan(uint8_t* dst, int count, uint64_t s) {
    const uint32_t sa = static_cast<uint32_t>(s >> 48);
    if (sa == 0) return;
    if (sa >= 255) {
        const uint32_t word = packLanes(s);
        for (int n = 0; n < count; ++n) std::memcpy(dst + n * 4, &word, 4);
        return;
    }
    for (int n = 0; n < count; ++n) blend(dst + n * 4, s);
}

using ConstantSpanFn = void (*)(uint8_t*, int, uint64_t);

/// A solid colour (straight alpha) as the premultiplied source of constantSpan.
inline uint64_t solidSource(const Color4B& color) {
    const uint8_t px[4] = {color.r, color.g, color.b, color.a};
    return premultiplied(loadWord(px));
}

/// The axis-aligned bilinear sampler of one span. Both source rows and their weight stay the
/// same along it, so each texel column is blended vertically once; a pixel then only blends its
/// two columns. The columns change only when the left one does, which for a magnified picture
/// is every second pixel or less often, and the new left column is usually the old right one.
class BilinearRowSampler {
public:
    BilinearRowSampler(const Sampler& s, int64_t v) : m_s(s) {
        const int64_t vv = v - FIXED_ONE / 2;
        m_fy = static_cast<uint64_t>((vv >> 8) & 255);
        m_row0 = s.pixels + static_cast<size_t>(clampTexel(vv >> 16, s.ty0, s.ty1)) * s.width * 4;
        m_row1 =
            s.pixels + static_cast<size_t>(clampTexel((vv >> 16) + 1, s.ty0, s.ty1)) * s.width * 4;
    }

    /// The premultiplied sample at u; `alpha` gets the neighbourhood's alpha bits (0: all
    /// four texels transparent).
    POLLEN_FORCE_INLINE uint64_t sample(int64_t u, uint32_t& alpha) {
        const int64_t uu = u - FIXED_ONE / 2;
        const int64_t column = uu >> 16;
        if (column != m_cached) {
            if (column == m_cached + 1) {
                m_left = m_right;
                m_alphaLeft = m_alphaRight;
            } else {
                column2(clampTexel(column, m_s.tx0, m_s.tx1), m_left, m_alphaLeft);
            }
            m_cached = column;
            column2(clampTexel(column + 1, m_s.tx0, m_s.tx1), m_right, m_alphaRight);
        }
        alpha = m_alphaLeft | m_alphaRight;
        return lerpLanes(m_left, m_right, static_cast<uint64_t>((uu >> 8) & 255));
    }

private:
    POLLEN_FORCE_INLINE void column2(int x, uint64_t& value, uint32_t& alpha) const {
        const uint32_t top = loadWord(m_row0 + x * 4), bottom = loadWord(m_row1 + x * 4);
        value = lerpLanes(premultiplied(top), premultiplied(bottom), m_fy);
        alpha = (top | bottom) >> 24;
    }

    const Sampler& m_s;
    const uint8_t* m_row0 = nullptr;
    const uint8_t* m_row1 = nullptr;
    uint64_t m_fy = 0;
    int64_t m_cached = INT64_MIN;
    uint64_t m_left = 0, m_right = 0;
    uint32_t m_alphaLeft = 0, m_alphaRight = 0;
};

template <bool BILINEAR, TintKind TINT>
void texturedSpan(uint8_t* dst, int count, int64_t u, int64_t v, int64_t du, int64_t dv,
                  const Sampler& s, const Tint& t) {
    if (!BILINEAR && TINT == TintKind::TINT_NONE) {
        // The common case (untinted pictures at whole-number scales): opaque texels are
        // copied as they are.
        if (dv == 0 && du == FIXED_ONE) {
            // One texel per pixel along the row: walk the picture's row directly.
            int64_t first = u >> 16, last = first + count - 1;
            if (first >= s.tx0 && last <= s.tx1) {
                const uint8_t* src =
                    s.pixels + (static_cast<size_t>(clampTexel(v >> 16, s.ty0, s.ty1)) * s.width +
                                static_cast<size_t>(first)) *
                                   4;
                for (int n = 0; n < count; ++n, dst += 4, src += 4) {
                    uint32_t w = loadWord(src);
                    if ((w >> 24) == 255) {
                        std::memcpy(dst, &w, 4);
                    } else if (w >> 24) {
                        blend(dst, premultiplied(w));
                    }
                }
                return;
            }
        }
        if (dv == 0) {
            // Magnified pictures repeat each texel over several pixels: it is read, and its
            // premultiplied value made, once per run.
            const uint8_t* row =
                s.pixels + static_cast<size_t>(clampTexel(v >> 16, s.ty0, s.ty1)) * s.width * 4;
            int64_t cached = INT64_MIN;
            uint32_t w = 0;
            uint64_t pm = 0;
            for (int n = 0; n < count; ++n, dst += 4, u += du) {
                const int64_t index = u >> 16;
                if (index != cached) {
                    cached = index;
                    w = loadWord(row + clampTexel(index, s.tx0, s.tx1) * 4);
                    const uint32_t a = w >> 24;
                    if (a != 0 && a != 255) pm = premultiplied(w);
                }
                if ((w >> 24) == 255) {
                    std::memcpy(dst, &w, 4);
                } else if (w >> 24) {
                    blend(dst, pm);
                }
            }
            return;
        }
        for (int n = 0; n < count; ++n, dst += 4, u += du, v += dv) {
            uint32_t w =
                s.texel(clampTexel(u >> 16, s.tx0, s.tx1), clampTexel(v >> 16, s.ty0, s.ty1));
            if ((w >> 24) == 255) {
                std::memcpy(dst, &w, 4);
            } else if (w >> 24) {
                blend(dst, premultiplied(w));
            }
        }
        return;
    }
    if (BILINEAR && dv == 0) {
        BilinearRowSampler row(s, v);
        for (int n = 0; n < count; ++n, dst += 4, u += du) {
            uint32_t alpha;
            const uint64_t p = row.sample(u, alpha);
            if (alpha) blend(dst, applyTint(p, TINT, t));  // else a fully transparent neighbourhood
        }
        return;
    }
    for (int n = 0; n < count; ++n, dst += 4, u += du, v += dv) {
        uint64_t p = BILINEAR ? sampleBilinear(s, u, v) : sampleNearest(s, u, v);
        blend(dst, applyTint(p, TINT, t));
    }
}

using SpanFn = void (*)(uint8_t*, int, int64_t, int64_t, int64_t, int64_t, const Sampler&,
                        const Tint&);

}  // namespace spans
}  // namespace pollen
