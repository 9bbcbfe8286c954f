// The software renderer's shortcuts against its plain steps: the four-pixels-at-a-time spans
// against the scalar spans, pictures drawn as the one colour they show against the same
// pictures sampled, and quads that leave out what later opaque ones hide against every quad
// drawn whole. The same quads drawn both ways must give the same bytes, whatever the scale,
// turn, tint, filter and target.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "backend/headless/SoftwareRenderer.h"
#include "core/Texture2D.h"

namespace pollen {
namespace {

constexpr int TEX_W = 41, TEX_H = 29;

/// Runs of transparent, opaque and partly transparent texels, as trimmed sprites have.
RefPtr<Texture2D> makeMixedTexture(std::mt19937& rng, int width = TEX_W, int height = TEX_H) {
    std::vector<uint8_t> px;
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 2), run(1, 9);
    int left = 0, alphaKind = 0;
    for (int i = 0; i < width * height; ++i) {
        if (left-- <= 0) {
            left = run(rng);
            alphaKind = kind(rng);
        }
        const int a = alphaKind == 0 ? 0 : alphaKind == 1 ? 255 : byte(rng);
        px.insert(px.end(), {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                             static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(a)});
    }
    auto* texture = new Texture2D();
    texture->init(width, height, std::move(px));
    RefPtr<Texture2D> held(texture);
    texture->release();
    return held;
}

/// Pieces of one colour each (PLAIN_BLOCK × PLAIN_BLOCK texels), of every kind of alpha, as a
/// nine-slice panel's plain middle and edges are.
constexpr int PLAIN_BLOCK = 6;
RefPtr<Texture2D> makePlainTexture(std::mt19937& rng) {
    std::vector<uint8_t> px(static_cast<size_t>(TEX_W) * TEX_H * 4);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 2);
    for (int by = 0; by < TEX_H; by += PLAIN_BLOCK) {
        for (int bx = 0; bx < TEX_W; bx += PLAIN_BLOCK) {
            const int alphaKind = kind(rng);
            const uint8_t colour[4] = {static_cast<uint8_t>(byte(rng)),
                                       static_cast<uint8_t>(byte(rng)),
                                       static_cast<uint8_t>(byte(rng)),
                                       static_cast<uint8_t>(alphaKind == 0   ? 0
                                                            : alphaKind == 1 ? 255
                                                                             : byte(rng))};
            for (int y = by; y < std::min(TEX_H, by + PLAIN_BLOCK); ++y) {
                for (int x = bx; x < std::min(TEX_W, bx + PLAIN_BLOCK); ++x)
                    std::copy(colour, colour + 4, px.begin() + (y * TEX_W + x) * 4);
            }
        }
    }
    auto* texture = new Texture2D();
    texture->init(TEX_W, TEX_H, std::move(px));
    RefPtr<Texture2D> held(texture);
    texture->release();
    return held;
}

/// What the quads show.
enum class Content {
    MIXED_PICTURE,  ///< frames anywhere in makeMixedTexture
    SOLID,          ///< no picture: solid quads of the tint
    PLAIN_PIECES,   ///< frames inside one block of makePlainTexture, or across two
};

struct SpanCase {
    const char* name;
    float pixelsPerTexel;  ///< at zoom 2
    float turnDegrees;
    bool mirrored;
    Color4B tint;
    SoftwareRenderer::Filter filter;
    Color4B clear;  ///< alpha below 255: a see-through target
    Content content = Content::MIXED_PICTURE;
    float stretchY = 1.f;  ///< vertical scale over the horizontal one
};

// Failures name the case rather than print its bytes.
void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << c.name;
}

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
    if (c.content == Content::PLAIN_PIECES) {
        // Mostly inside one block; one in four reaches into the next, to show one that is not
        // plain.
        std::uniform_int_distribution<int> inBlock(0, PLAIN_BLOCK - 1), across(0, 3);
        x0 = fx(rng) / PLAIN_BLOCK * PLAIN_BLOCK + inBlock(rng) / 2;
        y0 = fy(rng) / PLAIN_BLOCK * PLAIN_BLOCK + inBlock(rng) / 2;
        const int reach = across(rng) == 0 ? PLAIN_BLOCK : 0;
        x1 = std::min({TEX_W, x0 + 1 + inBlock(rng) / 2 + reach,
                       x0 / PLAIN_BLOCK * PLAIN_BLOCK + PLAIN_BLOCK + reach});
        y1 = std::min(TEX_H, y0 + 1 + inBlock(rng) / 2);
    }
    // Points are half pixels at zoom 2.
    const float w = (x1 - x0) * c.pixelsPerTexel / 2.f;
    const float h = (y1 - y0) * c.pixelsPerTexel * c.stretchY / 2.f;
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

/// Which of the renderer's shortcuts a drawing takes.
struct Ways {
    bool vector = true;
    bool plainShortcut = true;
    bool occlusion = true;
};

/// `hidden`, when given, adds the pixels that later quads hid.
std::vector<uint8_t> drawScene(const SpanCase& c, Ways ways, unsigned seed,
                               uint64_t* hidden = nullptr) {
    std::mt19937 rng(seed);
    RefPtr<Texture2D> texture =
        c.content == Content::PLAIN_PIECES ? makePlainTexture(rng) : makeMixedTexture(rng);
    SoftwareRenderer r(Size(64, 48), 2.f);
    r.setFilter(c.filter);
    r.setVectorSpans(ways.vector);
    r.setPlainPictureShortcut(ways.plainShortcut);
    r.setOcclusion(ways.occlusion);
    r.beginFrame(c.clear);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 40; ++i) {
        Quad quad = randomQuad(rng, c);
        if (c.content == Content::SOLID) {
            // Every kind of alpha: opaque, see-through and (skipped) invisible.
            const int a = i % 4 == 0 ? 255 : i % 4 == 1 ? 0 : byte(rng);
            quad.color = Color4B(static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                                 static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(a));
        }
        r.drawQuad(c.content == Content::SOLID ? nullptr : texture.get(), quad);
    }
    std::vector<uint8_t> pixels = r.getPixels();
    if (hidden) *hidden += r.getPixelsHidden();
    return pixels;
}

void expectSameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                     unsigned seed) {
    ASSERT_EQ(expected.size(), actual.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i] && differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "seed " << seed << ": first differing byte " << first << " (pixel "
                             << first / 4 << ", channel " << first % 4 << ")";
}

std::string caseName(const ::testing::TestParamInfo<SpanCase>& info) {
    return info.param.name;
}

class SoftwareVectorSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SoftwareVectorSpans, DrawTheSameBytesAsTheScalarSpans) {
    if (!SoftwareRenderer(Size(1, 1), 1.f).hasVectorSpans()) {
        GTEST_SKIP() << "this processor draws with the scalar spans only";
    }
    const SpanCase& c = GetParam();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        expectSameBytes(drawScene(c, {false, true, true}, seed),
                        drawScene(c, {true, true, true}, seed), seed);
    }
}

const SpanCase SPAN_CASES[] = {
    SpanCase{"one_to_one", 1.f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
    SpanCase{"doubled", 2.f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
    SpanCase{"doubled_mirrored", 2.f, 0.f, true, WHITE, AUTO, OPAQUE_CLEAR},
    SpanCase{"tripled", 3.f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
    SpanCase{"fractional_scale", 1.37f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR},
    SpanCase{"fractional_mirrored", 1.37f, 0.f, true, WHITE, AUTO, OPAQUE_CLEAR},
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
    SpanCase{"half_see_through", 2.f, 0.f, false, WHITE, AUTO, Color4B(10, 200, 30, 140)},
    SpanCase{"solid", 1.37f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR, Content::SOLID},
    SpanCase{"solid_turned", 2.f, 30.f, false, WHITE, AUTO, OPAQUE_CLEAR, Content::SOLID},
    SpanCase{"solid_see_through", 1.37f, 0.f, false, WHITE, AUTO, SEE_THROUGH, Content::SOLID},
    SpanCase{"solid_half_see_through", 2.f, 0.f, false, WHITE, AUTO, Color4B(10, 200, 30, 140),
             Content::SOLID}};

INSTANTIATE_TEST_SUITE_P(Cases, SoftwareVectorSpans, ::testing::ValuesIn(SPAN_CASES), caseName);

// Filtered rows of a frame wider than the vector spans keep in one table sample each pixel's
// columns instead; the bytes must not change.
TEST(SoftwareVectorSpansWideFrame, FilteredRowsDrawTheSameBytesAsTheScalarSpans) {
    if (!SoftwareRenderer(Size(1, 1), 1.f).hasVectorSpans()) {
        GTEST_SKIP() << "this processor draws with the scalar spans only";
    }
    constexpr int WIDE = 700, HIGH = 6;
    const auto draw = [](bool vector) {
        std::mt19937 rng(7);
        RefPtr<Texture2D> texture = makeMixedTexture(rng, WIDE, HIGH);
        SoftwareRenderer r(Size(64, 48), 2.f);
        r.setVectorSpans(vector);
        r.beginFrame(OPAQUE_CLEAR);
        // The whole frame, 1.37 pixels a texel, shifted left so each quad shows another part.
        for (int i = 0; i < 6; ++i) {
            const float w = WIDE * 1.37f / 2.f, h = HIGH * 1.37f / 2.f;
            const float x = -37.3f * i, y = 7.1f * i;
            Quad q;
            q.color = i % 2 ? Color4B(200, 100, 50, 180) : WHITE;
            q.corners[0] = {{x, y}, 0.f, 1.f};
            q.corners[1] = {{x + w, y}, 1.f, 1.f};
            q.corners[2] = {{x, y + h}, 0.f, 0.f};
            q.corners[3] = {{x + w, y + h}, 1.f, 0.f};
            r.drawQuad(texture.get(), q);
        }
        return r.getPixels();
    };
    expectSameBytes(draw(false), draw(true), 7);
}

/// Pictures of one colour are drawn as that colour: the bytes must be those of sampling them.
class SoftwarePlainPictures : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SoftwarePlainPictures, DrawTheSameBytesAsSampled) {
    const SpanCase& c = GetParam();
    for (bool vector : {false, true}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(vector ? "vector spans" : "scalar spans");
            expectSameBytes(drawScene(c, {vector, false, true}, seed),
                            drawScene(c, {vector, true, true}, seed), seed);
        }
    }
}

const SpanCase PLAIN_CASES[] = {
    SpanCase{"stretched_panel_middle", 2.1f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR,
             Content::PLAIN_PIECES, 14.7f},
    SpanCase{"doubled", 2.f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR, Content::PLAIN_PIECES},
    SpanCase{"scaled_down", 0.6f, 0.f, false, WHITE, AUTO, OPAQUE_CLEAR, Content::PLAIN_PIECES,
             3.f},
    SpanCase{"turned_filtered", 3.f, 30.f, false, WHITE, BILINEAR, OPAQUE_CLEAR,
             Content::PLAIN_PIECES},
    SpanCase{"nearest_mirrored", 2.5f, 0.f, true, WHITE, NEAREST, OPAQUE_CLEAR,
             Content::PLAIN_PIECES, 4.f},
    SpanCase{"faded", 2.1f, 0.f, false, Color4B(255, 255, 255, 77), AUTO, OPAQUE_CLEAR,
             Content::PLAIN_PIECES, 8.f},
    SpanCase{"tinted_faded", 2.1f, 0.f, false, Color4B(90, 255, 10, 200), AUTO, OPAQUE_CLEAR,
             Content::PLAIN_PIECES, 8.f},
    SpanCase{"see_through_target", 2.1f, 0.f, false, Color4B(200, 100, 50, 180), AUTO, SEE_THROUGH,
             Content::PLAIN_PIECES, 8.f}};

INSTANTIATE_TEST_SUITE_P(Cases, SoftwarePlainPictures, ::testing::ValuesIn(PLAIN_CASES), caseName);

/// Quads wait for the frame's end and leave out what later opaque ones hide: the bytes must be
/// those of drawing every quad whole as it arrives. Each case must hide something, or it would
/// show nothing.
class SoftwareOcclusion : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SoftwareOcclusion, DrawsTheSameBytesAsEveryQuadDrawnWhole) {
    const SpanCase& c = GetParam();
    for (bool vector : {false, true}) {
        SCOPED_TRACE(vector ? "vector spans" : "scalar spans");
        uint64_t hidden = 0;
        for (unsigned seed = 1; seed <= 6; ++seed) {
            expectSameBytes(drawScene(c, {vector, true, false}, seed),
                            drawScene(c, {vector, true, true}, seed, &hidden), seed);
        }
        // Faded and turned pictures hide nothing, nor do quads under 16 pixels a side (the
        // plain pieces unless stretched, and pictures drawn smaller than their texels).
        const bool small =
            c.pixelsPerTexel < 1.f || (c.content == Content::PLAIN_PIECES && c.stretchY == 1.f);
        const bool canHide =
            c.content == Content::SOLID || (c.tint.a == 255 && c.turnDegrees == 0.f && !small);
        if (canHide) {
            EXPECT_GT(hidden, 0u);
        }
    }
}

std::vector<SpanCase> occlusionCases() {
    std::vector<SpanCase> cases(std::begin(SPAN_CASES), std::end(SPAN_CASES));
    for (SpanCase c : PLAIN_CASES) {
        c.name = c.name == std::string("doubled")       ? "plain_doubled"
                 : c.name == std::string("scaled_down") ? "plain_scaled_down"
                 : c.name == std::string("faded")       ? "plain_faded"
                                                        : c.name;
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftwareOcclusion, ::testing::ValuesIn(occlusionCases()), caseName);

}  // namespace
}  // namespace pollen
