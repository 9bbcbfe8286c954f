// Frames drawn by the software renderer, checked by pixel properties rather than whole images.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/QuadSupport.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/Log.h"
#include "core/Texture2D.h"

namespace pollen {
namespace {

const Color4B BLACK(0, 0, 0, 255);
const Color4B RED(255, 0, 0, 255);
const Color4B GREEN(0, 255, 0, 255);
const Color4B BLUE(0, 0, 255, 255);
const Color4B WHITE(255, 255, 255, 255);

/// A texture from rows of colours, the first row at the top of the picture.
RefPtr<Texture2D> makeTexture(const std::vector<std::vector<Color4B>>& rows) {
    int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    std::vector<uint8_t> px;
    for (const auto& row : rows) {
        for (const Color4B& c : row) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    }
    // Owned here rather than autoreleased: these tests run no frames to drain the pool.
    auto* texture = new Texture2D();
    texture->init(w, h, std::move(px));
    RefPtr<Texture2D> held(texture);
    texture->release();
    return held;
}

::testing::AssertionResult near(const Color4B& actual, const Color4B& expected, int tol = 1) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tol; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
               << int(actual.a) << ") want (" << int(expected.r) << "," << int(expected.g) << ","
               << int(expected.b) << "," << int(expected.a) << ")";
    }
    return ::testing::AssertionSuccess();
}

/// Pixels (x, y from the top left) of a frame that differ from `c`.
int countOther(const SoftwareRenderer& r, const Color4B& c, int x0 = 0, int y0 = 0, int x1 = -1,
               int y1 = -1) {
    if (x1 < 0) x1 = r.getPixelsWide();
    if (y1 < 0) y1 = r.getPixelsHigh();
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!(r.getPixel(x, y) == c)) ++n;
    return n;
}

struct LogCapture {
    LogCapture() {
        id = addLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { removeLogSink(id); }
    int id;
    std::vector<std::string> lines;
};

// --- Design points to pixels --------------------------------------------------------------------

struct MappingCase {
    const char* name;
    int pixelsWide, pixelsHigh;
    Size design;
};

class SoftwareRendererMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(SoftwareRendererMapping, SolidQuadCoversExactlyItsPixels) {
    const MappingCase& c = GetParam();
    SoftwareRenderer r(c.pixelsWide, c.pixelsHigh, c.design);
    r.beginFrame(BLACK);
    const Rect quad(8, 4, 16, 8);  // design points, origin bottom left
    r.drawQuad(nullptr, rectQuad(quad, RED));

    float sx = c.pixelsWide / c.design.width, sy = c.pixelsHigh / c.design.height;
    int x0 = static_cast<int>(quad.getMinX() * sx), x1 = static_cast<int>(quad.getMaxX() * sx);
    int y0 = static_cast<int>((c.design.height - quad.getMaxY()) * sy);
    int y1 = static_cast<int>((c.design.height - quad.getMinY()) * sy);
    for (int y = 0; y < r.getPixelsHigh(); ++y) {
        for (int x = 0; x < r.getPixelsWide(); ++x) {
            bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            ASSERT_EQ(r.getPixel(x, y), inside ? RED : BLACK) << c.name << " at " << x << "," << y;
        }
    }
    EXPECT_EQ(r.getPixelAtPoint(Vec2(quad.getMidX(), quad.getMidY())), RED);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SoftwareRendererMapping,
                         ::testing::Values(MappingCase{"zoom1", 32, 48, Size(32, 48)},
                                           MappingCase{"zoom2", 64, 96, Size(32, 48)},
                                           MappingCase{"zoom3", 96, 144, Size(32, 48)},
                                           MappingCase{"stretched", 64, 48, Size(32, 48)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoftwareRenderer, ZoomSetsThePixelSizeAndScissorReportsTheDesignArea) {
    SoftwareRenderer r(Size(320, 480), 2.f);
    EXPECT_EQ(r.getPixelsWide(), 640);
    EXPECT_EQ(r.getPixelsHigh(), 960);
    EXPECT_EQ(r.getPixels().size(), 640u * 960u * 4u);
    EXPECT_TRUE(r.currentScissor().equals(Rect(0, 0, 320, 480)));
    Vec2 topLeft = r.pointToPixel(Vec2(0, 480));
    EXPECT_FLOAT_EQ(topLeft.x, 0.f);
    EXPECT_FLOAT_EQ(topLeft.y, 0.f);
    Vec2 p = r.pointToPixel(Vec2(10, 20));
    EXPECT_FLOAT_EQ(p.x, 20.f);
    EXPECT_FLOAT_EQ(p.y, 920.f);
}

TEST(SoftwareRenderer, BeginFrameClearsEveryPixel) {
    SoftwareRenderer r(Size(16, 16), 1.f);
    r.beginFrame(RED);
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 16, 16), BLUE));
    r.beginFrame(GREEN);
    EXPECT_EQ(countOther(r, GREEN), 0);
}

// --- Textures -----------------------------------------------------------------------------------

struct SamplingCase {
    const char* name;
    float zoom;
    SoftwareRenderer::Filter filter;
};

class SoftwareRendererSampling : public ::testing::TestWithParam<SamplingCase> {};

// A 2x2 picture: red, green on the top row; blue, white below.
TEST_P(SoftwareRendererSampling, TexelsLandWhereThePictureHasThemWithVFromTheTop) {
    const SamplingCase& c = GetParam();
    auto tex = makeTexture({{RED, GREEN}, {BLUE, WHITE}});
    SoftwareRenderer r(Size(8, 8), c.zoom);
    r.setFilter(c.filter);
    r.beginFrame(BLACK);
    r.drawQuad(tex.get(), rectQuad(Rect(2, 2, 2, 2), WHITE));
    EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(2.5f, 3.5f)), RED)) << c.name;    // top left
    EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(3.5f, 3.5f)), GREEN)) << c.name;  // top right
    EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(2.5f, 2.5f)), BLUE)) << c.name;   // bottom left
    EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(3.5f, 2.5f)), WHITE)) << c.name;  // bottom right
    EXPECT_EQ(r.getPixelAtPoint(Vec2(1.5f, 2.5f)), BLACK);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(4.5f, 3.5f)), BLACK);
}

// Mirrored texture coordinates (a flipped sprite) mirror the picture.
TEST_P(SoftwareRendererSampling, SwappedUMirrorsThePicture) {
    const SamplingCase& c = GetParam();
    auto tex = makeTexture({{RED, GREEN}, {BLUE, WHITE}});
    SoftwareRenderer r(Size(8, 8), c.zoom);
    r.setFilter(c.filter);
    r.beginFrame(BLACK);
    r.drawQuad(tex.get(), rectQuad(Rect(2, 2, 2, 2), WHITE, 1, 0, 0, 1));
    EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(2.5f, 3.5f)), GREEN)) << c.name;
    EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(3.5f, 2.5f)), BLUE)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, SoftwareRendererSampling,
    ::testing::Values(SamplingCase{"auto_zoom1", 1.f, SoftwareRenderer::Filter::FILTER_AUTO},
                      SamplingCase{"auto_zoom2", 2.f, SoftwareRenderer::Filter::FILTER_AUTO},
                      SamplingCase{"nearest_zoom1", 1.f, SoftwareRenderer::Filter::FILTER_NEAREST},
                      SamplingCase{"nearest_zoom3", 3.f, SoftwareRenderer::Filter::FILTER_NEAREST},
                      SamplingCase{"bilinear_zoom1", 1.f,
                                   SoftwareRenderer::Filter::FILTER_BILINEAR}),
    [](const auto& info) { return std::string(info.param.name); });

// A quarter turn goes through the general (not axis-aligned) sampling path.
TEST(SoftwareRenderer, QuarterTurnedQuadTurnsThePicture) {
    auto tex = makeTexture({{RED, GREEN}, {BLUE, WHITE}});
    for (auto filter :
         {SoftwareRenderer::Filter::FILTER_NEAREST, SoftwareRenderer::Filter::FILTER_BILINEAR}) {
        SoftwareRenderer r(Size(8, 8), 1.f);
        r.setFilter(filter);
        r.beginFrame(BLACK);
        Quad q = rectQuad(Rect(0, 0, 1, 1), WHITE);
        q.corners[0].position = Vec2(4, 2);  // the picture's bottom left
        q.corners[1].position = Vec2(4, 4);
        q.corners[2].position = Vec2(2, 2);
        q.corners[3].position = Vec2(2, 4);
        r.drawQuad(tex.get(), q);
        int f = static_cast<int>(filter);
        EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(3.5f, 2.5f)), BLUE)) << f;
        EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(3.5f, 3.5f)), WHITE)) << f;
        EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(2.5f, 2.5f)), RED)) << f;
        EXPECT_TRUE(near(r.getPixelAtPoint(Vec2(2.5f, 3.5f)), GREEN)) << f;
    }
}

// A quad that is no parallelogram is drawn as two triangles, each mapping its own corners.
TEST(SoftwareRenderer, TrapezoidKeepsEachCornersTexel) {
    auto tex = makeTexture({{RED, GREEN}, {BLUE, WHITE}});
    SoftwareRenderer r(Size(40, 40), 1.f);
    r.setFilter(SoftwareRenderer::Filter::FILTER_NEAREST);
    r.beginFrame(BLACK);
    Quad q = rectQuad(Rect(0, 0, 1, 1), WHITE);
    q.corners[0].position = Vec2(2, 2);
    q.corners[1].position = Vec2(38, 2);
    q.corners[2].position = Vec2(12, 30);
    q.corners[3].position = Vec2(28, 30);
    r.drawQuad(tex.get(), q);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(4, 3)), BLUE);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(36, 3)), WHITE);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(13, 29)), RED);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(27, 29)), GREEN);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(4, 29)), BLACK);
}

// A frame in the right half of an atlas, magnified and filtered: the left half never shows.
TEST(SoftwareRenderer, FilteredAtlasFrameDoesNotBleedItsNeighbour) {
    auto tex = makeTexture({{RED, RED, GREEN, GREEN}, {RED, RED, GREEN, GREEN}});
    SoftwareRenderer r(Size(10, 10), 3.7f);
    r.setFilter(SoftwareRenderer::Filter::FILTER_BILINEAR);
    r.beginFrame(BLACK);
    r.drawQuad(tex.get(), rectQuad(Rect(1, 1, 7, 5), WHITE, 0.5f, 0, 1, 1));
    int drawn = 0;
    for (int y = 0; y < r.getPixelsHigh(); ++y) {
        for (int x = 0; x < r.getPixelsWide(); ++x) {
            Color4B p = r.getPixel(x, y);
            if (p == BLACK) continue;
            ++drawn;
            ASSERT_EQ(p, GREEN) << x << "," << y;
        }
    }
    EXPECT_GT(drawn, 300);
}

// Filtering straight-alpha texels must not pull in the colour of transparent ones.
TEST(SoftwareRenderer, FilteringNextToTransparentTexelsKeepsTheColour) {
    const Color4B clear(0, 0, 0, 0);
    auto tex = makeTexture({{WHITE, clear}, {WHITE, clear}});
    SoftwareRenderer r(Size(8, 8), 4.f);
    r.setFilter(SoftwareRenderer::Filter::FILTER_BILINEAR);
    r.beginFrame(BLUE);
    r.drawQuad(tex.get(), rectQuad(Rect(0, 0, 8, 8), WHITE));
    for (int x = 0; x < r.getPixelsWide(); ++x) {
        Color4B p = r.getPixel(x, 10);
        // White over blue at some coverage: red and green move together, blue stays full.
        EXPECT_NEAR(p.r, p.g, 1) << x;
        EXPECT_GE(p.b, 254) << x;
    }
}

// --- Tint and alpha -----------------------------------------------------------------------------

struct BlendCase {
    const char* name;
    bool textured;
    Color4B texel;
    Color4B tint;
    Color4B background;
    Color4B expected;
};

class SoftwareRendererBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(SoftwareRendererBlend, TintAndAlphaBlendSourceOver) {
    const BlendCase& c = GetParam();
    auto tex = makeTexture({{c.texel}});
    SoftwareRenderer r(Size(4, 4), 1.f);
    r.beginFrame(c.background);
    r.drawQuad(c.textured ? tex.get() : nullptr, rectQuad(Rect(0, 0, 4, 4), c.tint));
    EXPECT_TRUE(near(r.getPixel(1, 1), c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftwareRendererBlend,
    ::testing::Values(BlendCase{"solid_opaque", false, WHITE, RED, BLUE, RED},
                      BlendCase{"solid_half", false, WHITE, Color4B(255, 0, 0, 128), BLUE,
                                Color4B(128, 0, 127, 255)},
                      BlendCase{"texture_tinted", true, WHITE, Color4B(51, 102, 204, 255), BLACK,
                                Color4B(51, 102, 204, 255)},
                      BlendCase{"texture_times_tint", true, Color4B(200, 100, 50, 255),
                                Color4B(128, 255, 0, 255), BLACK, Color4B(100, 100, 0, 255)},
                      BlendCase{"texture_half_opacity", true, WHITE, Color4B(255, 255, 255, 128),
                                BLACK, Color4B(128, 128, 128, 255)},
                      BlendCase{"half_texel_half_opacity", true, Color4B(255, 255, 255, 128),
                                Color4B(255, 255, 255, 128), BLACK, Color4B(64, 64, 64, 255)},
                      BlendCase{"transparent_texel", true, Color4B(255, 0, 0, 0), WHITE, GREEN,
                                GREEN},
                      BlendCase{"onto_transparent_target", false, WHITE, Color4B(255, 0, 0, 128),
                                Color4B(0, 0, 0, 0), Color4B(255, 0, 0, 128)},
                      BlendCase{"zero_opacity", false, WHITE, Color4B(255, 0, 0, 0), BLUE, BLUE}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Quads waiting for the frame's end -------------------------------------------------------

TEST(SoftwareRenderer, AQuadWhosePictureIsLetGoBeforeTheFrameEndsIsStillDrawn) {
    SoftwareRenderer r(Size(8, 8), 1.f);
    r.beginFrame(BLACK);
    {
        auto tex = makeTexture({{GREEN}});
        r.drawQuad(tex.get(), rectQuad(Rect(0, 0, 8, 8), WHITE));
    }  // the frame holds the only reference left
    r.endFrame();
    EXPECT_EQ(countOther(r, GREEN), 0);
}

TEST(SoftwareRenderer, ReadingMidFrameShowsWhatIsDrawnSoFarAndLaterQuadsStillDraw) {
    SoftwareRenderer r(Size(8, 8), 1.f);
    r.beginFrame(BLACK);
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 8, 8), RED));
    EXPECT_EQ(r.getPixel(4, 4), RED);
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 4, 8), BLUE));
    r.endFrame();
    EXPECT_EQ(countOther(r, BLUE, 0, 0, 4, 8), 0);
    EXPECT_EQ(countOther(r, RED, 4, 0, 8, 8), 0);
}

/// A red square under a 24 × 16 pixel quad drawn over its middle at zoom 2: how many of the red
/// pixels the renderer leaves out. A pixel is hidden only where every texel the top quad reads
/// there (its nearest, or the four around it when filtered) is opaque and the quad is not faded.
struct HidingCase {
    const char* name;
    bool textured;
    std::vector<std::vector<Color4B>> texels;  ///< top quad's picture, 12 × 8
    Color4B tint;
    uint64_t hidden;
    SoftwareRenderer::Filter filter = SoftwareRenderer::Filter::FILTER_AUTO;
};

std::vector<std::vector<Color4B>> picture(const Color4B& left, const Color4B& rest) {
    std::vector<Color4B> row(12, rest);
    row[0] = left;
    return std::vector<std::vector<Color4B>>(8, row);
}

class SoftwareRendererHiding : public ::testing::TestWithParam<HidingCase> {};

TEST_P(SoftwareRendererHiding, LaterOpaqueQuadsHideThePixelsUnderThem) {
    const HidingCase& c = GetParam();
    auto tex = makeTexture(c.texels);
    for (bool occlusion : {true, false}) {
        SoftwareRenderer r(Size(16, 16), 2.f);
        r.setOcclusion(occlusion);
        r.setFilter(c.filter);
        r.beginFrame(BLACK);
        r.drawQuad(nullptr, rectQuad(Rect(0, 0, 16, 16), RED));
        r.drawQuad(c.textured ? tex.get() : nullptr, rectQuad(Rect(2, 4, 12, 8), c.tint));
        r.endFrame();
        EXPECT_EQ(r.getPixelsHidden(), occlusion ? c.hidden : 0u) << c.name;
    }
}

const Color4B CLEAR_TEXEL(0, 0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftwareRendererHiding,
    ::testing::Values(
        HidingCase{"solid", false, picture(GREEN, GREEN), GREEN, 384},
        HidingCase{"solid_see_through", false, picture(GREEN, GREEN), Color4B(0, 255, 0, 254), 0},
        HidingCase{"opaque_picture", true, picture(GREEN, GREEN), WHITE, 384},
        HidingCase{"tinted_opaque_picture", true, picture(GREEN, GREEN), Color4B(90, 20, 200, 255),
                   384},
        HidingCase{"faded_picture", true, picture(GREEN, GREEN), Color4B(255, 255, 255, 200), 0},
        // The first column is see-through: its two pixels show what is under them, and a
        // filtered sample reaches it from the next pixel too.
        HidingCase{"see_through_column", true, picture(CLEAR_TEXEL, GREEN), WHITE, 22 * 16},
        HidingCase{"half_see_through_column", true, picture(Color4B(0, 255, 0, 254), GREEN), WHITE,
                   22 * 16},
        HidingCase{"see_through_column_filtered", true, picture(CLEAR_TEXEL, GREEN), WHITE, 21 * 16,
                   SoftwareRenderer::Filter::FILTER_BILINEAR}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers are worked out only over the earlier quads' box and for pieces still seen; each
// earlier quad must still lose exactly the pixels a later opaque one paints, to its edges.
TEST(SoftwareRenderer, EarlierQuadsLoseEveryPixelLaterOpaqueOnesPaintToTheirEdges) {
    SoftwareRenderer r(Size(16, 16), 2.f);
    r.beginFrame(BLACK);
    r.drawQuad(nullptr, rectQuad(Rect(3, 5, 4, 2), RED));      // 8 x 4 pixels
    r.drawQuad(nullptr, rectQuad(Rect(9, 1, 2, 3), BLUE));     // 4 x 6 pixels, then hidden whole
    r.drawQuad(nullptr, rectQuad(Rect(2, 0, 10, 8), GREEN));   // over both, then hidden in part
    r.drawQuad(nullptr, rectQuad(Rect(0, 4, 16, 12), WHITE));  // over the top half of the green
    r.endFrame();
    EXPECT_EQ(r.getPixelsHidden(), 8u * 4 + 4 * 6 + 20 * 8);
    EXPECT_EQ(r.getPixel(8, 28), Color4B(GREEN.r, GREEN.g, GREEN.b, 255));
    EXPECT_EQ(r.getPixel(8, 8), WHITE);

    // Overlapping by one column, the earlier quad's last.
    r.beginFrame(BLACK);
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 5, 8), RED));
    r.drawQuad(nullptr, rectQuad(Rect(4.5f, 0, 8, 8), WHITE));
    r.endFrame();
    EXPECT_EQ(r.getPixelsHidden(), 16u);
}

// --- Shapes and seams ---------------------------------------------------------------------------

TEST(SoftwareRenderer, RotatedQuadFillsItsDiamondOnly) {
    SoftwareRenderer r(Size(40, 40), 1.f);
    r.beginFrame(BLACK);
    Quad q = rectQuad(Rect(0, 0, 1, 1), RED);
    // A square of side 20 turned 45 degrees about (20, 20).
    const float h = 10.f * std::sqrt(2.f);
    q.corners[0].position = Vec2(20, 20 - h);
    q.corners[1].position = Vec2(20 + h, 20);
    q.corners[2].position = Vec2(20 - h, 20);
    q.corners[3].position = Vec2(20, 20 + h);
    r.drawQuad(nullptr, q);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(20, 20)), RED);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(20 + h - 1.5f, 20.5f)), RED);
    EXPECT_EQ(r.getPixelAtPoint(Vec2(20 - h + 0.5f, 20 + h - 0.5f)), BLACK);  // box corner
    EXPECT_EQ(r.getPixelAtPoint(Vec2(20 + h - 0.5f, 20 - h + 0.5f)), BLACK);
    int red = 40 * 40 - countOther(r, RED);
    EXPECT_NEAR(red, 400, 20);  // the square's area
}

// Half-transparent pieces that share edges (tiles, nine-slice parts, the two halves of a
// quad that is not a parallelogram) must cover each pixel exactly once: no gaps, no seams.
struct SeamCase {
    const char* name;
    float zoom;
    float tileXs[4];
    Vec2 trapezoid[4];  // BL, BR, TL, TR
};

class SoftwareRendererSeams : public ::testing::TestWithParam<SeamCase> {};

TEST_P(SoftwareRendererSeams, SharedEdgesAreCoveredExactlyOnce) {
    const SeamCase& c = GetParam();
    SoftwareRenderer r(Size(50, 50), c.zoom);
    r.beginFrame(BLACK);
    const Color4B half(255, 255, 255, 128);
    const float* xs = c.tileXs;
    for (int i = 0; i < 3; ++i) {
        r.drawQuad(nullptr, rectQuad(Rect(xs[i], 3.5f, xs[i + 1] - xs[i], 9.f), half));
    }
    Quad trap = rectQuad(Rect(0, 0, 1, 1), half);
    for (int i = 0; i < 4; ++i) trap.corners[i].position = c.trapezoid[i];
    r.drawQuad(nullptr, trap);

    const Color4B once(128, 128, 128, 255);
    int covered = 0;
    for (int y = 0; y < r.getPixelsHigh(); ++y) {
        for (int x = 0; x < r.getPixelsWide(); ++x) {
            Color4B p = r.getPixel(x, y);
            if (p == BLACK) continue;
            ++covered;
            ASSERT_EQ(p, once) << c.name << " at " << x << "," << y;
        }
    }
    const Vec2* t = c.trapezoid;
    double trapArea = std::fabs(((t[1].x - t[0].x) + (t[3].x - t[2].x)) / 2 * (t[2].y - t[0].y));
    double expected = ((xs[3] - xs[0]) * 9.0 + trapArea) * c.zoom * c.zoom;
    EXPECT_NEAR(covered, expected, expected * 0.03) << c.name;
    // No column open between the tiles.
    for (float x = xs[0] + 1.f; x < xs[3] - 1.f; x += 0.25f) {
        EXPECT_EQ(r.getPixelAtPoint(Vec2(x, 8.f)), once) << c.name << " at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SoftwareRendererSeams,
    ::testing::Values(SeamCase{"fractional",
                               1.37f,
                               {3.3f, 11.71f, 19.05f, 30.5f},
                               {{5.1f, 20.3f}, {44.7f, 20.3f}, {15.2f, 41.9f}, {31.4f, 41.9f}}},
                      // A mirrored piece (negative x scale) winds the other way round.
                      SeamCase{"mirrored",
                               1.37f,
                               {3.3f, 11.71f, 19.05f, 30.5f},
                               {{44.9f, 20.3f}, {5.3f, 20.3f}, {31.6f, 41.9f}, {15.4f, 41.9f}}},
                      // Edges and the diagonal run exactly through pixel centres.
                      SeamCase{"through_pixel_centres",
                               1.f,
                               {3.5f, 10.5f, 20.5f, 30.5f},
                               {{5.5f, 20.5f}, {40.5f, 20.5f}, {20.5f, 40.5f}, {30.5f, 40.5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Scissors -----------------------------------------------------------------------------------

TEST(SoftwareRenderer, ScissorClipsToItsRectangle) {
    SoftwareRenderer r(Size(40, 40), 2.f);
    r.beginFrame(BLACK);
    r.pushScissor(Rect(10, 5, 20, 10));
    EXPECT_TRUE(r.currentScissor().equals(Rect(10, 5, 20, 10)));
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 40, 40), RED));
    r.popScissor();
    // Scissor (10, 5)-(30, 15) in points is x 20..60, y 50..70 in pixels.
    EXPECT_EQ(countOther(r, RED, 20, 50, 60, 70), 0);
    EXPECT_EQ(countOther(r, BLACK), 40 * 20);
    EXPECT_TRUE(r.currentScissor().equals(Rect(0, 0, 40, 40)));
}

TEST(SoftwareRenderer, NestedScissorsIntersectAndPopRestoresTheOuter) {
    SoftwareRenderer r(Size(40, 40), 1.f);
    r.beginFrame(BLACK);
    r.pushScissor(Rect(0, 0, 30, 30));
    r.pushScissor(Rect(20, 10, 30, 30));
    EXPECT_TRUE(r.currentScissor().equals(Rect(20, 10, 10, 20)));
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 40, 40), RED));
    EXPECT_EQ(countOther(r, BLACK), 10 * 20);
    EXPECT_EQ(countOther(r, RED, 20, 10, 30, 30), 0);  // rows from the top: y 10..30 pts
    r.popScissor();
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 40, 40), BLUE));
    EXPECT_EQ(countOther(r, BLUE, 0, 10, 30, 40), 0);
    EXPECT_EQ(r.getPixel(35, 5), BLACK);
    r.popScissor();
}

TEST(SoftwareRenderer, QuadsOutsideTheScissorAreSkippedUntouched) {
    SoftwareRenderer r(Size(40, 40), 1.f);
    r.beginFrame(BLACK);
    r.pushScissor(Rect(0, 0, 10, 10));
    r.drawQuad(nullptr, rectQuad(Rect(20, 20, 10, 10), RED));
    r.pushScissor(Rect(20, 20, 10, 10));  // disjoint from the outer one: nothing can show
    EXPECT_EQ(r.currentScissor().size.width * r.currentScissor().size.height, 0.f);
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 40, 40), RED));
    r.popScissor();
    r.popScissor();
    EXPECT_EQ(r.getQuadsSkipped(), 2u);
    EXPECT_EQ(r.getQuadsDrawn(), 0u);
    EXPECT_EQ(countOther(r, BLACK), 0);
}

// --- Bad input ----------------------------------------------------------------------------------

TEST(SoftwareRenderer, BadInputIsLoggedAndDrawsNothing) {
    LogCapture logs;
    SoftwareRenderer r(Size(20, 20), 1.f);
    r.beginFrame(BLACK);
    Quad q = rectQuad(Rect(0, 0, 20, 20), RED);
    q.corners[3].position.x = std::nanf("");
    r.drawQuad(nullptr, q);
    r.popScissor();
    r.pushScissor(Rect(0, 0, 5, 5));
    r.endFrame();  // left pushed
    EXPECT_EQ(countOther(r, BLACK), 0);
    EXPECT_GE(logs.lines.size(), 3u);
    EXPECT_TRUE(r.currentScissor().equals(Rect(0, 0, 20, 20)));

    // Sizes that make no picture fall back to one pixel.
    const struct {
        Size design;
        float zoom;
    } badSizes[] = {{Size(0, -5), 2.f}, {Size(320, 480), std::nanf("")}, {Size(320, 480), 1e9f}};
    for (const auto& c : badSizes) {
        size_t before = logs.lines.size();
        SoftwareRenderer tiny(c.design, c.zoom);
        EXPECT_EQ(tiny.getPixelsWide(), 1);
        EXPECT_EQ(tiny.getPixelsHigh(), 1);
        tiny.beginFrame(BLACK);
        tiny.drawQuad(nullptr, rectQuad(Rect(0, 0, 1, 1), RED));
        EXPECT_EQ(logs.lines.size(), before + 1);
    }
}

TEST(SoftwareRenderer, HugeCoordinatesAreClippedWithoutHanging) {
    SoftwareRenderer r(Size(20, 20), 1.f);
    r.beginFrame(BLACK);
    r.drawQuad(nullptr, rectQuad(Rect(-1e30f, -1e30f, 2e30f, 2e30f), RED));
    EXPECT_EQ(countOther(r, RED), 0);
    auto tex = makeTexture({{GREEN}});
    r.drawQuad(tex.get(), rectQuad(Rect(-1e20f, 5, 2e20f, 1), WHITE));
    EXPECT_EQ(r.getPixelAtPoint(Vec2(10, 5.5f)), GREEN);
}

}  // namespace
}  // namespace pollen
