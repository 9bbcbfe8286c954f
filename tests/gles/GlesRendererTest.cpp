// The OpenGL ES renderer on a headless EGL context: the same pixels as the software renderer,
// quads batched into as few draw calls as their pictures and scissors allow, and a lost
// context drawing the same picture again.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/QuadSupport.h"
#include "backend/gles/EglHeadlessContext.h"
#include "backend/gles/GlesOffscreenRenderer.h"
#include "backend/gles/GlesRenderer.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/Log.h"
#include "core/Texture2D.h"

namespace pollen {
namespace {

const Color4B BLACK(0, 0, 0, 255);
// The targets are 128 × 96 pixels, so one design point covers 2 × 2 pixels in these tests.
const Size DESIGN(64, 48);

/// `r` turned by `degrees` about its centre.
Quad turnedQuad(const Rect& r, float degrees, const Color4B& color) {
    Quad q = rectQuad(r, color);
    const float a = degrees * 3.14159265f / 180.f;
    const float cx = r.getMidX(), cy = r.getMidY();
    // Both offsets are read before the position is overwritten, since each new coordinate needs
    // the old x and y. Texture coordinates stay with their corners, so the picture turns along.
    for (QuadVertex& c : q.corners) {
        const float x = c.position.x - cx, y = c.position.y - cy;
        c.position = {cx + x * std::cos(a) - y * std::sin(a),
                      cy + x * std::sin(a) + y * std::cos(a)};
    }
    return q;
}

RefPtr<Texture2D> makeTexture(int w, int h, const std::function<Color4B(int, int)>& at) {
    // Texels are stored row by row from y = 0, four bytes each in the order red, green, blue,
    // alpha.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = at(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    auto* texture = new Texture2D();
    texture->init(w, h, std::move(px));
    // The new texture starts with one reference and RefPtr adds its own, so the first is released
    // here. The caller then holds the only one, and clearing that pointer really destroys the
    // texture.
    RefPtr<Texture2D> held(texture);
    texture->release();
    return held;
}

/// A picture with hard edges, soft alpha and an atlas neighbour of another colour.
RefPtr<Texture2D> checkerTexture() {
    return makeTexture(16, 8, [](int x, int y) {
        if (x >= 8) return Color4B(255, 0, 255, 255);  // the neighbouring frame
        // Blocks of 2 × 2 texels alternate between the two colours: (0, 0) and (2, 2) are dark,
        // (2, 0) is light. The row y = 0 has alpha 96, which gives filtering a soft edge to blend.
        const bool dark = ((x / 2) + (y / 2)) % 2 == 0;
        const uint8_t a = static_cast<uint8_t>(y == 0 ? 96 : 255);
        return dark ? Color4B(30, 90, 200, a) : Color4B(250, 220, 40, a);
    });
}

// Collects log lines for as long as it lives. The sink keeps a pointer to this object, so it must
// not be copied or moved, and the destructor has to remove the sink before `lines` goes away.
struct LogCapture {
    LogCapture() {
        id = addLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { removeLogSink(id); }
    // Counts the lines that contain `part`; a line with two matches still counts once.
    int count(const std::string& part) const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    int id;
    std::vector<std::string> lines;
};

class GlesRendererTest : public ::testing::Test {
protected:
    // Each step needs the one before: the renderer builds its shaders in a current context, and
    // the target draws through the renderer.
    void SetUp() override {
        std::string error;
        // Without a usable EGL the test body is skipped, but TearDown() still runs, then with both
        // pointers empty.
        if (!m_context.create(error)) GTEST_SKIP() << "no headless OpenGL ES: " << error;
        m_renderer = std::make_unique<GlesRenderer>();
        ASSERT_TRUE(m_renderer->isReady());
        m_target = std::make_unique<GlesOffscreenRenderer>(*m_renderer, 128, 96, DESIGN);
        ASSERT_TRUE(m_target->isComplete());
    }
    // Takes things down in reverse: the target refers to the renderer, and both need the context
    // to delete their GL objects.
    void TearDown() override {
        m_target.reset();
        m_renderer.reset();
        m_context.destroy();
    }

    using Drawing = std::function<void(Renderer&)>;

    // Draws one whole frame over opaque black and returns a copy of its pixels, so a later frame
    // cannot change a result that a test has kept.
    std::vector<uint8_t> drawGles(const Drawing& draw) {
        m_target->beginFrame(BLACK);
        draw(*m_target);
        m_target->endFrame();
        return m_target->getPixels();
    }

    // Uses the same size, design size and clear colour as the GL target, so the two results can be
    // compared byte for byte.
    static std::vector<uint8_t> drawSoftware(const Drawing& draw) {
        SoftwareRenderer software(128, 96, DESIGN);
        software.beginFrame(BLACK);
        draw(software);
        software.endFrame();
        return software.getPixels();
    }

    EglHeadlessContext m_context;
    std::unique_ptr<GlesRenderer> m_renderer;
    std::unique_ptr<GlesOffscreenRenderer> m_target;
};

// ---------------------------------------------------------------------------------------------
// The same pixels as the software renderer

struct SameAsSoftwareCase {
    const char* name;
    std::function<void(Renderer&, Texture2D*)> draw;
};

class GlesSameAsSoftware : public GlesRendererTest,
                           public ::testing::WithParamInterface<SameAsSoftwareCase> {};

// Runs one drawing through both renderers and compares the results pixel by pixel, with the
// software picture as the reference.
TEST_P(GlesSameAsSoftware, PixelsMatchTheSoftwareRenderer) {
    RefPtr<Texture2D> texture = checkerTexture();
    const auto& c = GetParam();
    auto draw = [&](Renderer& r) { c.draw(r, texture.get()); };
    const std::vector<uint8_t> gles = drawGles(draw);
    const std::vector<uint8_t> soft = drawSoftware(draw);
    ASSERT_EQ(gles.size(), soft.size());
    int worst = 0, over = 0, changed = 0;
    for (size_t i = 0; i < gles.size(); i += 4) {
        int d = 0;
        // A pixel's difference is that of its worst channel, alpha included, so an error in one
        // channel is not averaged away.
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(gles[i + k] - soft[i + k]));
        worst = std::max(worst, d);
        // Pixels off by more than 24 count as edge pixels. Of the 12288 pixels in the target,
        // 12288 / 200 = 61 may be so.
        if (d > 24) ++over;
        // Counts what the software renderer drew apart from black; otherwise two empty pictures
        // would pass as equal.
        if (soft[i] || soft[i + 1] || soft[i + 2]) ++changed;
    }
    EXPECT_GT(changed, 0) << "the case draws nothing";
    // Filtering rounds in other steps on the GPU; edges may take a pixel's centre differently.
    EXPECT_LE(over, static_cast<int>(gles.size() / 4 / 200))
        << "worst channel difference " << worst;
    // With no pixel over 24, the worst difference must stay within 8. Once there are some, only
    // their number is limited, as an edge pixel can differ by a full colour.
    EXPECT_LE(worst, over > 0 ? 255 : 8);
}

// The picture is 8 texels of frame (u 0..0.5) beside a magenta neighbour.
const SameAsSoftwareCase SAME_AS_SOFTWARE[] = {
    {"SolidOpaque",
     [](Renderer& r, Texture2D*) {
         r.drawQuad(nullptr, rectQuad({4, 4, 30, 20}, {200, 60, 20, 255}));
     }},
    {"SolidTranslucentOverAnother",
     [](Renderer& r, Texture2D*) {
         r.drawQuad(nullptr, rectQuad({4, 4, 30, 20}, {200, 60, 20, 255}));
         // Half-transparent and partly over the first quad, so this depends on both the blending
         // and the drawing order.
         r.drawQuad(nullptr, rectQuad({10, 10, 40, 30}, {20, 60, 220, 128}));
     }},
    {"PictureAtWholeTexels",  // 8 × 8 texels on 16 × 16 points: 4 pixels per texel
     [](Renderer& r, Texture2D* t) {
         r.drawQuad(t, rectQuad({8, 8, 16, 16}, {255, 255, 255, 255}, 0, 0, 0.5f, 1));
     }},
    {"PictureScaledByAFraction",
     [](Renderer& r, Texture2D* t) {
         // 37 × 29 points are 74 × 58 pixels for 8 × 8 texels, 9.25 by 7.25 pixels a texel, so
         // texel edges fall between pixels.
         r.drawQuad(t, rectQuad({3, 5, 37, 29}, {255, 255, 255, 255}, 0, 0, 0.5f, 1));
     }},
    {"PictureScaledDown",
     [](Renderer& r, Texture2D* t) {
         r.drawQuad(t, rectQuad({3, 5, 6, 7}, {255, 255, 255, 255}, 0, 0, 0.5f, 1));
     }},
    {"PictureMirrored",
     [](Renderer& r, Texture2D* t) {
         // The texture's u runs backwards from 0.5 to 0, so keeping samples inside the frame must
         // also work when the left edge has the larger value.
         r.drawQuad(t, rectQuad({8, 8, 24, 24}, {255, 255, 255, 255}, 0.5f, 0, 0, 1));
     }},
    {"PictureTintedAndFaded",
     [](Renderer& r, Texture2D* t) {
         r.drawQuad(t, rectQuad({8, 8, 40, 40}, {255, 128, 64, 160}, 0, 0, 0.5f, 1));
     }},
    {"PictureTurned",
     [](Renderer& r, Texture2D* t) {
         Quad q = turnedQuad({14, 8, 28, 28}, 30.f, {255, 255, 255, 255});
         // turnedQuad() spans the whole texture; halving u keeps just the frame, without its
         // neighbour.
         for (QuadVertex& c : q.corners) c.u *= 0.5f;
         r.drawQuad(t, q);
     }},
    {"NestedScissorsClip",
     [](Renderer& r, Texture2D* t) {
         r.pushScissor({10, 6, 30, 30});
         // Nested scissors intersect: x 10..40 with 4..24 leaves 10..24, and y 6..36 with 12..52
         // leaves 12..36.
         r.pushScissor({4, 12, 20, 40});
         r.drawQuad(t, rectQuad({0, 0, 64, 48}, {255, 255, 255, 255}, 0, 0, 0.5f, 1));
         r.popScissor();
         // After the pop the outer scissor applies again, so this quad covers x 10..40 and y
         // 6..36, more than the picture did.
         r.drawQuad(nullptr, rectQuad({0, 0, 64, 48}, {0, 200, 0, 100}));
         r.popScissor();
     }},
};

// The case name becomes part of the test name, where GoogleTest accepts no spaces; each name must
// also be unique.
INSTANTIATE_TEST_SUITE_P(Quads, GlesSameAsSoftware, ::testing::ValuesIn(SAME_AS_SOFTWARE),
                         [](const auto& info) { return std::string(info.param.name); });

// 8 texels are stretched over 128 pixels, so many pixels near the right edge lie past the centre
// of the last texel. Plain linear filtering would blend in the magenta texel next to it there.
TEST_F(GlesRendererTest, AFilteredFrameNeverReadsItsAtlasNeighbour) {
    RefPtr<Texture2D> texture = checkerTexture();
    const std::vector<uint8_t> px = drawGles([&](Renderer& r) {
        r.drawQuad(texture.get(), rectQuad({0, 0, 64, 48}, {255, 255, 255, 255}, 0, 0, 0.5f, 1));
    });
    // The frame's own colours cannot match: the blue one has too little red (30) and the yellow
    // one too little blue (40).
    for (size_t i = 0; i < px.size(); i += 4)
        ASSERT_FALSE(px[i] > 200 && px[i + 1] < 40 && px[i + 2] > 200) << "magenta at " << i / 4;
}

// ---------------------------------------------------------------------------------------------
// Batching

TEST_F(GlesRendererTest, QuadsSharingAPictureAndScissorAreOneDrawCall) {
    // The pixels are equal but the objects are not; batching goes by texture object, so quads of
    // `a` and `b` cannot share a draw call.
    RefPtr<Texture2D> a = checkerTexture();
    RefPtr<Texture2D> b = checkerTexture();
    struct Case {
        const char* name;
        std::function<void(Renderer&)> draw;
        unsigned int drawCalls;
    };
    const Case cases[] = {
        {"one picture",
         [&](Renderer& r) {
             for (int i = 0; i < 50; ++i)
                 r.drawQuad(a.get(), rectQuad({float(i), 0, 8, 8}, {255, 255, 255, 255}));
         },
         1},
        {"solids together",
         [&](Renderer& r) {
             // Quads without a texture form a run of their own and batch like those of a picture.
             for (int i = 0; i < 9; ++i)
                 r.drawQuad(nullptr, rectQuad({float(i), 0, 4, 4}, {9, 9, 9, 255}));
         },
         1},
        {"pictures taking turns",
         [&](Renderer& r) {
             // Quads must be drawn in the order given, as later ones cover earlier ones, so they
             // are not sorted by picture and each change starts a new call.
             for (int i = 0; i < 6; ++i)
                 r.drawQuad(i % 2 ? a.get() : b.get(),
                            rectQuad({0, 0, 8, 8}, {255, 255, 255, 255}));
         },
         6},
        {"a scissor in between",
         [&](Renderer& r) {
             r.drawQuad(a.get(), rectQuad({0, 0, 8, 8}, {255, 255, 255, 255}));
             // Both the push and the pop end the current run although the picture stays the same,
             // which makes three calls.
             r.pushScissor({0, 0, 32, 32});
             r.drawQuad(a.get(), rectQuad({0, 0, 8, 8}, {255, 255, 255, 255}));
             r.popScissor();
             r.drawQuad(a.get(), rectQuad({0, 0, 8, 8}, {255, 255, 255, 255}));
         },
         3},
        {"hidden quads do not break a run",
         [&](Renderer& r) {
             r.drawQuad(a.get(), rectQuad({0, 0, 8, 8}, {255, 255, 255, 255}));
             // Quads that cannot be seen have to be dropped before their picture is compared with
             // the current one; otherwise `b` would split the two quads of `a`.
             r.drawQuad(b.get(), rectQuad({0, 0, 8, 8}, {255, 255, 255, 0}));      // invisible
             r.drawQuad(b.get(), rectQuad({100, 0, 8, 8}, {255, 255, 255, 255}));  // off screen
             r.drawQuad(a.get(), rectQuad({0, 0, 8, 8}, {255, 255, 255, 255}));
         },
         1},
        {"more quads than one batch holds",
         [&](Renderer& r) {
             // Three calls for 5000 quads mean that a batch holds from 1667 to 2499 of them. A
             // change to the batch size outside that range changes the expected count.
             for (int i = 0; i < 5000; ++i)
                 r.drawQuad(a.get(), rectQuad({0, 0, 8, 8}, {255, 255, 255, 255}));
         },
         3},
    };
    for (const Case& c : cases) {
        drawGles(c.draw);  // uploads
        // The statistics cover the latest frame only, so this second frame is the one measured,
        // after the first has taken care of the uploads.
        drawGles(c.draw);
        const GlesRenderer::FrameStats& s = m_renderer->getFrameStats();
        EXPECT_EQ(s.drawCalls, c.drawCalls) << c.name;
        // Each quad sends four corners, not the six of two separate triangles, and hidden quads
        // are in neither count.
        EXPECT_EQ(s.vertices, s.quads * 4) << c.name;
        EXPECT_EQ(s.uploads, 0u) << c.name << ": a steady frame uploads nothing";
    }
}

TEST_F(GlesRendererTest, PicturesUploadOnceAndGoWithTheirTexture) {
    RefPtr<Texture2D> a = checkerTexture();
    RefPtr<Texture2D> b = checkerTexture();
    // Captures `b` by reference, so the same drawing leaves it out once the pointer is cleared.
    auto draw = [&](Renderer& r) {
        r.drawQuad(a.get(), rectQuad({0, 0, 8, 8}, {255, 255, 255, 255}));
        if (b) r.drawQuad(b.get(), rectQuad({8, 0, 8, 8}, {255, 255, 255, 255}));
    };
    drawGles(draw);
    EXPECT_EQ(m_renderer->getFrameStats().uploads, 2u);
    EXPECT_EQ(m_renderer->getUploadedTextureCount(), 2u);
    drawGles(draw);
    EXPECT_EQ(m_renderer->getFrameStats().uploads, 0u);
    b = nullptr;  // the last reference: its upload is deleted with it
    // The count falls as soon as the texture is destroyed, without waiting for another frame.
    EXPECT_EQ(m_renderer->getUploadedTextureCount(), 1u);
    drawGles(draw);
    EXPECT_EQ(m_renderer->getUploadedTextureCount(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Context loss

TEST_F(GlesRendererTest, ALostContextDrawsTheSamePictureAgainAndKeepsNothingOld) {
    RefPtr<Texture2D> a = checkerTexture();
    RefPtr<Texture2D> b = checkerTexture();
    auto draw = [&](Renderer& r) {
        r.drawQuad(a.get(), rectQuad({3, 5, 37, 29}, {255, 255, 255, 255}, 0, 0, 0.5f, 1));
        r.pushScissor({10, 10, 40, 20});
        r.drawQuad(b.get(), rectQuad({20, 8, 30, 30}, {255, 100, 100, 200}, 0, 0, 0.5f, 1));
        r.popScissor();
    };
    // Kept from the first context as the reference for the picture drawn in the second.
    const std::vector<uint8_t> before = drawGles(draw);

    std::string error;
    // The new context has to exist before contextLost() is called, since the renderer builds its
    // program again in it. The renderer comes before the target that draws through it.
    ASSERT_TRUE(m_context.recreate(error)) << error;
    m_renderer->contextLost();
    m_target->contextLost();
    ASSERT_TRUE(m_renderer->isReady());
    EXPECT_EQ(m_renderer->getUploadedTextureCount(), 0u);
    // The texture must forget its old upload: GL names from the lost context mean nothing in the
    // new one. A cleared handle makes the next draw upload the picture again.
    EXPECT_EQ(a->getBackendHandle(), nullptr);

    const std::vector<uint8_t> after = drawGles(draw);
    EXPECT_EQ(m_renderer->getFrameStats().uploads, 2u);
    EXPECT_EQ(m_renderer->getUploadedTextureCount(), 2u);
    // Compared exactly, without the tolerance used against the software renderer, because the same
    // GL implementation draws both.
    EXPECT_TRUE(before == after) << "the picture changed after the context was made again";
}

// ---------------------------------------------------------------------------------------------
// Bad input

TEST_F(GlesRendererTest, ShadersThatDoNotBuildAreLoggedOnceAndFramesDrawNothing) {
    struct Case {
        const char* name;
        GlesRenderer::ShaderSources sources;
        const char* logged;
    };
    // Each case pairs a broken shader with a working default one, so just one step fails. The last
    // fragment shader compiles by itself, but it reads a varying that the vertex shader does not
    // write, so linking fails.
    const Case cases[] = {
        {"a vertex shader that does not compile",
         {"void main() { oops }", GlesRenderer::defaultShaders().fragment},
         "does not compile"},
        {"a fragment shader that does not compile",
         {GlesRenderer::defaultShaders().vertex, "void main() { gl_FragColor = 1; }"},
         "does not compile"},
        {"shaders that do not link",
         {GlesRenderer::defaultShaders().vertex,
          "precision mediump float; varying vec3 v_missing; void main() { gl_FragColor = "
          "vec4(v_missing, 1.0); }"},
         "do not link"},
    };
    // The fixture's own renderer is not needed here, but its context is: the broken renderers are
    // made in it. TearDown() copes with the pointers already being empty.
    m_target.reset();
    m_renderer.reset();
    RefPtr<Texture2D> t = checkerTexture();
    for (const Case& c : cases) {
        // Must come before the renderer, whose constructor already logs the failed build.
        LogCapture log;
        GlesRenderer broken(c.sources);
        EXPECT_FALSE(broken.isReady()) << c.name;
        EXPECT_EQ(log.count(c.logged), 1) << c.name;
        GlesOffscreenRenderer target(broken, 32, 32, Size(32, 32));
        // Three frames show that the message comes once per renderer and not once per frame.
        for (int frame = 0; frame < 3; ++frame) {
            target.beginFrame(BLACK);
            target.drawQuad(t.get(), rectQuad({0, 0, 32, 32}, {255, 255, 255, 255}));
            target.endFrame();
        }
        EXPECT_EQ(log.count("frames draw nothing without a shader program"), 1) << c.name;
        EXPECT_EQ(broken.getFrameStats().drawCalls, 0u) << c.name;
        const std::vector<uint8_t>& px = target.getPixels();
        // `n` counts the bytes: every fourth is alpha and must be 255, the others 0, which is the
        // opaque black that beginFrame() clears to even without a program.
        EXPECT_TRUE(
            std::all_of(px.begin(), px.end(),
                        [n = 0](uint8_t v) mutable { return (n++ % 4 == 3) ? v == 255 : v == 0; }))
            << c.name << ": only the clear colour";
    }
}

TEST_F(GlesRendererTest, AGlErrorIsLoggedOnceAndFramesGoOnDrawing) {
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<uint8_t> px = drawGles([](Renderer& r) {
            // Raised anew in each of the three frames, so the single log line below shows that a
            // repeated error is not logged again.
            glEnable(0x1234);  // not a capability: GL_INVALID_ENUM
            r.drawQuad(nullptr, rectQuad({0, 0, 64, 48}, {0, 0, 255, 255}));
        });
        // Byte 2 is the blue channel of the first pixel, which the full-size quad must have
        // reached in spite of the error.
        EXPECT_EQ(px[2], 255) << "frame " << frame << " was not drawn";
    }
    EXPECT_EQ(log.count("GL error 0x500 during a frame"), 1);
}

TEST_F(GlesRendererTest, BadQuadsAndScissorsAreLoggedAndSkipped) {
    LogCapture log;
    const std::vector<uint8_t> px = drawGles([&](Renderer& r) {
        Quad nan = rectQuad({0, 0, 8, 8}, {255, 255, 255, 255});
        // A single bad corner is enough to reject the whole quad; the second draw shows that this
        // is logged only once.
        nan.corners[2].position.x = std::nanf("");
        r.drawQuad(nullptr, nan);
        r.drawQuad(nullptr, nan);
        // A bad scissor is still pushed, as one that lets nothing through: the white quad below
        // leaves no trace, and the first pop has its match.
        r.pushScissor({0, 0, -5, 3});
        r.drawQuad(nullptr, rectQuad({0, 0, 64, 48}, {255, 255, 255, 255}));
        r.popScissor();
        // One pop too many: it is logged and otherwise ignored.
        r.popScissor();
    });
    EXPECT_EQ(log.count("not a number"), 1);
    EXPECT_EQ(log.count("bad scissor"), 1);
    EXPECT_EQ(log.count("popScissor without a pushed scissor"), 1);
    // Nothing but the clear colour may remain, as each quad above was either rejected or clipped
    // away.
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [n = 0](uint8_t v) mutable {
        return (n++ % 4 == 3) ? v == 255 : v == 0;
    }));
}

}  // namespace
}  // namespace pollen
