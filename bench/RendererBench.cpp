// Cost of a game-like frame with the software renderer: quads straight to the rasterizer, and
// the same picture built as a node tree of sprites.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "backend/headless/SoftwareRenderer.h"
#include "core/Node.h"
#include "core/Renderer.h"
#include "core/Scene.h"
#include "core/Sprite.h"
#include "core/Texture2D.h"

namespace pollen {
namespace {

// Sizes and places in this file are in points on a 320 x 480 screen; texture rectangles are in
// atlas texels, two to a point.
const Size DESIGN(320, 480);
// Covers x 10 to 310 and y 60 to 360. The direct benchmark and the node tree both clip to it, so
// the two draw the same picture.
const Rect LIST_CLIP(10, 60, 300, 300);

/// A 1024 x 1024 atlas of opaque blocks with soft, partly transparent borders.
Texture2D* atlas() {
    // Built once, on the first call, which each benchmark makes in its setup, so filling the
    // pixels is not timed. The reference taken by retain is not given back, which keeps the
    // texture for the whole process.
    static Texture2D* texture = [] {
        const int n = 1024;
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
                p[0] = static_cast<uint8_t>(x * 7);
                p[1] = static_cast<uint8_t>(y * 3);
                p[2] = static_cast<uint8_t>((x ^ y) & 255);
                // Distance from the low-x or low-y side of the 64-texel block, whichever is
                // nearer. Alpha climbs 0, 60, 120, 180 over the first four texels and is 255 after
                // that: x = 66, y = 74 gives edge 2 and alpha 120.
                int edge = std::min(x % 64, y % 64);
                p[3] = edge < 4 ? static_cast<uint8_t>(edge * 60) : 255;
            }
        }
        Texture2D* t = Texture2D::createWithPixels(n, n, std::move(px));
        t->retain();
        return t;
    }();
    return texture;
}

/// One picture of the frame: a rectangle of the atlas (texels) at a place (points).
struct Piece {
    Rect texels;
    Rect place;
    Color4B color{255, 255, 255, 255};
    float rotation = 0;  ///< degrees
    bool clipped = false;
};

/// Background, 20 rooms, 20 buzzkins, 120 glyphs and a list of 36 cards of which a few show.
/// Pictures are twice their size in points, as the game's atlases are.
std::vector<Piece> gameFrame() {
    // The order here is the drawing order. The clipped cards come last, so drawDirect has to turn
    // the scissor on only once.
    std::vector<Piece> pieces;
    pieces.push_back({Rect(0, 0, 640, 960), Rect(0, 0, 320, 480)});
    for (int i = 0; i < 20; ++i) {
        float x = 20.f + (i % 4) * 72.f, y = 110.f + (i / 4) * 62.f;
        pieces.push_back({Rect(640, (i % 6) * 128.f, 128, 128), Rect(x, y, 64, 64)});
    }
    for (int i = 0; i < 20; ++i) {
        float x = 30.f + (i % 5) * 55.f, y = 120.f + (i / 5) * 70.f;
        Piece p{Rect(768, (i % 8) * 64.f, 64, 64), Rect(x, y, 32, 32)};
        p.rotation = (i % 3) * 7.5f;  // some buzzkins tilt as they fly
        pieces.push_back(p);
    }
    for (int i = 0; i < 120; ++i) {
        float x = 8.f + (i % 30) * 10.f, y = 380.f + (i / 30) * 16.f;
        pieces.push_back(
            {Rect(832 + (i % 8) * 16.f, 0, 16, 24), Rect(x, y, 8, 12), Color4B(51, 51, 51, 255)});
    }
    for (int i = 0; i < 36; ++i) {
        // Cards step down by 80 points. Cards 0 to 3 start at y 290, 210, 130 and 50 and reach
        // into the clip; card 4 spans -30 to 45, below its lower edge of 60, so 32 of the 36 are
        // skipped.
        Piece p{Rect(0, 0, 580, 150), Rect(20, 290 - i * 80.f, 290, 75)};
        p.clipped = true;
        pieces.push_back(p);
    }
    return pieces;
}

// Turns texels into 0 to 1 texture coordinates and rotates the corners around the middle of the
// place. A room at texel x 640, 128 wide, gets u from 0.625 to 0.75. The corners at low y take v1,
// the larger v, because texel rows run opposite to the y of points.
Quad quadFor(const Piece& p, const Texture2D* t) {
    float tw = static_cast<float>(t->getPixelsWide()), th = static_cast<float>(t->getPixelsHigh());
    float u0 = p.texels.getMinX() / tw, u1 = p.texels.getMaxX() / tw;
    float v0 = p.texels.getMinY() / th, v1 = p.texels.getMaxY() / th;
    float rad = p.rotation * 3.14159265f / 180.f, c = std::cos(rad), s = std::sin(rad);
    Vec2 mid(p.place.getMidX(), p.place.getMidY());
    float hw = p.place.size.width / 2, hh = p.place.size.height / 2;
    auto at = [&](float dx, float dy) {
        return Vec2(mid.x + dx * c + dy * s, mid.y - dx * s + dy * c);
    };
    Quad q;
    q.color = p.color;
    q.corners[0] = {at(-hw, -hh), u0, v1};
    q.corners[1] = {at(hw, -hh), u1, v1};
    q.corners[2] = {at(-hw, hh), u0, v0};
    q.corners[3] = {at(hw, hh), u1, v0};
    return q;
}

// Needs quads[i] to be the quad of pieces[i]. The scissor changes only where the clipped flag
// differs from the previous piece, so a run of clipped pieces shares one push.
void drawDirect(Renderer& r, const std::vector<Piece>& pieces, const std::vector<Quad>& quads) {
    r.beginFrame(Color4B(0, 0, 0, 255));
    bool clipping = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].clipped != clipping) {
            if (pieces[i].clipped)
                r.pushScissor(LIST_CLIP);
            else
                r.popScissor();
            clipping = pieces[i].clipped;
        }
        // The list skips cards its clip cannot show, as the scroll list does.
        if (clipping && !r.currentScissor().intersectsRect(pieces[i].place)) continue;
        r.drawQuad(atlas(), quads[i]);
    }
    // With gameFrame's order the list ends while still clipping, so this is the pop that balances
    // the push before the frame ends.
    if (clipping) r.popScissor();
    r.endFrame();
}

void BM_GameFrameDirect(benchmark::State& state) {
    SoftwareRenderer r(DESIGN, static_cast<float>(state.range(0)));
    std::vector<Piece> pieces = gameFrame();
    std::vector<Quad> quads;
    // Corners are worked out before the loop, so the timing leaves out the trigonometry and covers
    // only drawing.
    for (const Piece& p : pieces) quads.push_back(quadFor(p, atlas()));
    for (auto _ : state) {
        drawDirect(r, pieces, quads);
        benchmark::DoNotOptimize(r.getPixels().data());
    }
    state.counters["quads"] = static_cast<double>(r.getQuadsDrawn());
}
BENCHMARK(BM_GameFrameDirect)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// Clips its children to a rectangle in world space, as the scroll list does.
class ClipNode : public Node {
public:
    static ClipNode* create(const Rect& clip) {
        ClipNode* n = createWithInit<ClipNode>();
        n->m_clip = clip;
        return n;
    }
    // The clip is pushed as it stands, without applying parentToWorld, so moving this node would
    // move its children but not the clip. Without a renderer there is no scissor to set and the
    // children are simply visited.
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override {
        if (!renderer) return Node::visit(renderer, parentToWorld);
        renderer->pushScissor(m_clip);
        Node::visit(renderer, parentToWorld);
        renderer->popScissor();
    }

private:
    Rect m_clip;
};

Scene* gameScene() {
    Scene* scene = Scene::create();
    ClipNode* list = ClipNode::create(LIST_CLIP);
    for (const Piece& p : gameFrame()) {
        Sprite* s = Sprite::createWithTexture(atlas(), p.texels);
        // Half scale turns texels into points, 128 to 64 for a room. The size in place is not read
        // here, so a piece whose place is not half its texels would differ from the direct
        // benchmark.
        s->setScale(0.5f);
        s->setPosition(p.place.getMidX(), p.place.getMidY());
        s->setRotation(p.rotation);
        // Alpha is dropped, which loses nothing while every piece in gameFrame is opaque.
        s->setColor(Color3B(p.color.r, p.color.g, p.color.b));
        if (p.clipped)
            list->addChild(s);
        else
            scene->addChild(s);
    }
    scene->addChild(list);
    return scene;
}

void BM_GameFrameNodeTree(benchmark::State& state) {
    SoftwareRenderer r(DESIGN, static_cast<float>(state.range(0)));
    // The tree is built once and held for the whole run; each iteration times only the visit and
    // the drawing.
    RefPtr<Scene> scene(gameScene());
    for (auto _ : state) {
        r.beginFrame(Color4B(0, 0, 0, 255));
        scene->visit(&r, AffineTransform::IDENTITY);
        r.endFrame();
        benchmark::DoNotOptimize(r.getPixels().data());
    }
    state.counters["quads"] = static_cast<double>(r.getQuadsDrawn());
}
BENCHMARK(BM_GameFrameNodeTree)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// The rasterizer alone: one full-screen picture per filter (0 auto, 1 nearest, 2 bilinear).
void BM_FullScreenQuad(benchmark::State& state) {
    SoftwareRenderer r(DESIGN, 2.f);
    r.setFilter(static_cast<SoftwareRenderer::Filter>(state.range(0)));
    Quad q = quadFor({Rect(0, 0, 640, 960), Rect(0, 0, 320, 480)}, atlas());
    // Begun once, outside the loop, so that iterations time drawQuad alone, each painting over the
    // last.
    r.beginFrame(Color4B(0, 0, 0, 255));
    for (auto _ : state) {
        r.drawQuad(atlas(), q);
        benchmark::DoNotOptimize(r.getPixels().data());
    }
}
BENCHMARK(BM_FullScreenQuad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pollen
