// The software renderer's four-pixels-at-a-time spans against its scalar spans: the same
// quads drawn both ways must give the same bytes, whatever the scale, turn, tint, filter and
// target.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "backend/headless/SoftwareRenderer.h"
#include "core/Texture2D.h"

namespace pollen {
namespace {

constexpr int TEX_W = 41, TEX_H = 29;

/// Runs of transparent, opaque and partly transparent texels, as trimmed sprites have.
RefPtr<Texture2D> makeMixedTexture(std::mt19937& rng) {
    std::vector<uint8_t> px;
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 2), run(1, 9);
    int left = 0, alphaKind = 0;
    for (int i = 0; i < TEX_W * TEX_H; ++i) {
        if (left-- <= 0) {
            left = run(rng);
            alphaKind = kind(rng);
        }
        const int a = alphaKind == 0 ? 0 : alphaKind == 1 ? 255 : byte(rng);
        px.insert(px.end(), {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                             static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(a)});
    }
    auto* texture = new Texture2D();
    texture->init(TEX_W, TEX_H, std::move(px));
    RefPtr<Texture2D> held(texture);
    texture->release();
    return held;
}

struct SpanCase {
    const char* name;
    float pixelsPerTexel;  ///< at zoom 2
    float turnDegrees;
    bool mirrored;
    Color4B tint;
    SoftwareRenderer::Filter filter;
    Color4B clear;  ///< alpha below 255: a see-through target
};

const Color4B WHITE(255, 255, 255, 255);
const Color4B OPAQUE_CLEAR(20, 40, 60, 255);
const Color4B SEE_THROUGH(0, 0, 0, 0);
constexpr auto AUTO = SoftwareRenderer::Filter::FILTER_AUTO;
constexpr auto NEAREST = SoftwareRenderer::Filter::FILTER_NEAREST;
constexpr auto BILINEAR = SoftwareRenderer::Filter::FILTER_BILINEAR;

/// A quad showing a random frame of the texture, placed at a fraction of a pixel.
Quad randomQuad(std::mt19937& rng, const SpanCase& c) {
    std::uniform_int_distribution<int> fx(0, TEX_W - 2), fy(0, TEX_H - 2);
    std::uniform_real_distribution<float> place(-4.f, 50.f), fraction(0.f, 1.f);
    int x0 = fx(rng), y0 = fy(rng);
    int x1 = std::min(TEX_W, x0 + 1 + fx(rng)), y1 = std::min(TEX_H, y0 + 1 + fy(rng));
    // Points are half pixels at zoom 2.
    const float w = (x1 - x0) * c.pixelsPerTexel / 2.f, h = (y1 - y0) * c.pixelsPerTexel / 2.f;
    const float ox = std::round(place(rng) * 4.f) / 4.f + fraction(rng) * 0.5f;
    const float oy = std::round(place(rng) * 2.f) / 4.f;
    float u0 = float(x0) / TEX_W, u1 = float(x1) / TEX_W;
    if (c.mirrored) std::swap(u0, u1);
    const float v0 = float(y0) / TEX_H, v1 = float(y1) / TEX_H;
    const float turn = c.turnDegrees * 3.14159265f / 180.f;
    const float cs = std::cos(turn), sn = std::sin(turn);
    auto corner = [&](float dx, float dy, float u, float v) {
        return QuadVertex{{ox + dx * cs - dy * sn, oy + dx * sn + dy * cs}, u, v};
    };
    Quad q;
    q.color = c.tint;
    q.corners[0] = corner(0, 0, u0, v1);
    q.corners[1] = corner(w, 0, u1, v1);
    q.corners[2] = corner(0, h, u0, v0);
    q.corners[3] = corner(w, h, u1, v0);
    return q;
}

std::vector<uint8_t> drawScene(const SpanCase& c, bool vector, unsigned seed) {
    std::mt19937 rng(seed);
    RefPtr<Texture2D> texture = makeMixedTexture(rng);
    SoftwareRenderer r(Size(64, 48), 2.f);
    r.setFilter(c.filter);
    r.setVectorSpans(vector);
    r.beginFrame(c.clear);
    for (int i = 0; i < 40; ++i) r.drawQuad(texture.get(), randomQuad(rng, c));
    return r.getPixels();
}

class SoftwareVectorSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SoftwareVectorSpans, DrawTheSameBytesAsTheScalarSpans) {
    if (!SoftwareRenderer(Size(1, 1), 1.f).hasVectorSpans()) {
        GTEST_SKIP() << "this processor draws with the scalar spans only";
    }
    const SpanCase& c = GetParam();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::vector<uint8_t> scalar = drawScene(c, false, seed);
        const std::vector<uint8_t> vector = drawScene(c, true, seed);
        ASSERT_EQ(scalar.size(), vector.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < scalar.size(); ++i) {
            if (scalar[i] != vector[i] && differing++ == 0) first = i;
        }
        EXPECT_EQ(differing, 0u) << "seed " << seed << ": first differing byte " << first
                                 << " (pixel " << first / 4 << ", channel " << first % 4 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftwareVectorSpans,
    ::testing::Values(
        SpanCase{"one_to_one", 1.f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
        SpanCase{"doubled", 2.f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
        SpanCase{"doubled_mirrored", 2.f, 0.f, true, WHITE, AUTO, OPAQUE_CLEAR},
        SpanCase{"tripled", 3.f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
        SpanCase{"fractional_scale", 1.37f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
        SpanCase{"scaled_down", 0.6f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
        SpanCase{"quarter_turn", 2.f, 90.f, false, WHITE, AUTO, OPAQUE_CLEAR},
        SpanCase{"turned", 1.5f, 30.f, false, WHITE, AUTO, OPAQUE_CLEAR},
        SpanCase{"turned_nearest", 1.5f, 30.f, false, WHITE, NEAREST, OPAQUE_CLEAR},
        SpanCase{"doubled_filtered", 2.f, 0.f, false, WHITE, BILINEAR, OPAQUE_CLEAR},
        SpanCase{"faded", 2.f, 0.f, false, Color4B(255, 255, 255, 128), AUTO, OPAQUE_CLEAR},
        SpanCase{"faded_scaled", 1.37f, 0.f, false, Color4B(255, 255, 255, 77), AUTO, OPAQUE_CLEAR},
        SpanCase{"tinted", 2.f, 0.f, false, Color4B(200, 100, 50, 255), AUTO, OPAQUE_CLEAR},
        SpanCase{"tinted_faded_turned", 1.2f, 15.f, false, Color4B(90, 255, 10, 200), AUTO,
                 OPAQUE_CLEAR},
        SpanCase{"see_through_doubled", 2.f, 0.f, false, WHITE, AUTO, SEE_THROUGH},
        SpanCase{"see_through_one_to_one", 1.f, 0.f, false, WHITE, AUTO, SEE_THROUGH},
        SpanCase{"see_through_scaled_tinted", 1.37f, 0.f, false, Color4B(200, 100, 50, 180), AUTO,
                 SEE_THROUGH},
        SpanCase{"half_see_through", 2.f, 0.f, false, WHITE, AUTO, Color4B(10, 200, 30, 140)}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pollen
