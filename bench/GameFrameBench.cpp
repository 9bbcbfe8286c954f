// One frame of the running game scene: the application launched as on the phone, then the game
// scene with 20 buzzkins spread over their life cycle and every panel built. Measured without
// drawing (scheduler, actions, ticks and the walk over the tree) and with the software renderer
// at zoom 2, with the shop panel closed and open.
//
// The global allocator is wrapped with a counter. Frames on which the timed save of all data
// runs (every 60 s of play) are counted apart: their flush is periodic work, not the frame's
// own, and would otherwise hide an allocation made on every ordinary frame.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "AppDelegate.h"
#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Data/BeeDataManager.h"
#include "Data/DiaBuyDataManager.h"
#include "Data/DiaUseDataManager.h"
#include "Data/MsgManager.h"
#include "Data/ShopDataManager.h"
#include "Data/TreasureDataManager.h"
#include "GameRun.h"
#include "Parts/BaseBeeSprite.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameScene.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/AudioEngine.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/SkeletonData.h"
#include "core/UserDefault.h"

namespace {

using bench::FRAME_SECONDS;
using bench::GameRun;
using bench::TRIP_SECONDS;

constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr int BEES = 20;

int countNodes(const pollen::Node* node) {
    int n = 1;
    for (const pollen::Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

/// How many of the scene's panels, overlays and dialogs exist.
int panelsBuilt(const HNYGameScene* scene) {
    const int tags[] = {HNYGameScene::TAG_INFO_LAYER,
                        HNYGameScene::TAG_SHOP_LAYER,
                        HNYGameScene::TAG_RECIPE_LAYER,
                        HNYGameScene::TAG_BOOK_LAYER,
                        HNYGameScene::TAG_STATUS_LAYER,
                        HNYGameScene::TAG_BOOK_DETAIL_BEE_LAYER,
                        HNYGameScene::TAG_BOOK_DETAIL_ITEM_LAYER,
                        HNYGameScene::TAG_NEW_BEE_LAYER,
                        HNYGameScene::TAG_MSG_LAYER,
                        HNYGameScene::TAG_TUTORIAL_LAYER,
                        HNYGameScene::TAG_PRESENT_LAYER};
    int built = 0;
    for (int tag : tags) built += scene->getChildByTag(tag) ? 1 : 0;
    return built;
}

/// A fresh game for each run, its buzzkins' ages spread over a trip: every run (and every
/// repetition) starts from the same mix of growing, out and waiting buzzkins.
std::unique_ptr<GameRun> freshGame() {
    auto run = std::make_unique<GameRun>();
    run->addBees(BEES);
    return run;
}

/// Frames with the shop panel closed (0) or open (1); `renderer` null runs without drawing.
void runFrames(benchmark::State& state, pollen::Renderer* renderer) {
    std::unique_ptr<GameRun> game = freshGame();
    GameRun& run = *game;
    HNYGameScene* scene = run.scene();
    if (state.range(0)) {
        scene->showShop();
    } else {
        scene->hideShop();
    }
    // A minute without drawing: the first timed save creates the store's keys, which later
    // saves only change.
    pollen::Director::getInstance()->setRenderer(nullptr);
    for (int i = 0; i < static_cast<int>(61 / FRAME_SECONDS); ++i) run.frame();
    // Let the panel's motion end and the buffers reach their working size.
    pollen::Director::getInstance()->setRenderer(renderer);
    for (int i = 0; i < 600; ++i) run.frame();

    size_t frames = 0, plainFrames = 0, plainAllocs = 0, saveFrames = 0, saveAllocs = 0;
    double ms = 0, saveMs = 0;
    for (auto _ : state) {
        const int saves = run.saveLines();
        g_allocations.store(0, std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        g_counting = true;
        run.frame();
        g_counting = false;
        const double frameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const size_t allocs = g_allocations.load(std::memory_order_relaxed);
        ms += frameMs;
        if (run.saveLines() != saves) {
            ++saveFrames;
            saveAllocs += allocs;
            saveMs += frameMs;
        } else {
            ++plainFrames;
            plainAllocs += allocs;
        }
        ++frames;
    }
    pollen::Director::getInstance()->setRenderer(nullptr);

    state.counters["budget_pct"] = frames ? 100.0 * ms / frames / FRAME_BUDGET_MS : 0.0;
    state.counters["allocs_per_frame"] =
        plainFrames ? static_cast<double>(plainAllocs) / static_cast<double>(plainFrames) : 0.0;
    state.counters["save_frames"] = static_cast<double>(saveFrames);
    state.counters["save_frame_ms"] = saveFrames ? saveMs / static_cast<double>(saveFrames) : 0.0;
    state.counters["allocs_per_save_frame"] =
        saveFrames ? static_cast<double>(saveAllocs) / static_cast<double>(saveFrames) : 0.0;
    state.counters["nodes"] = countNodes(scene);
    state.counters["panels_built"] = panelsBuilt(scene);
    const pollen::Node* shop = scene->getChildByTag(HNYGameScene::TAG_SHOP_LAYER);
    state.counters["shop_shown"] = shop && shop->isVisible() ? 1 : 0;
    run.stageCounts(state);
}

void BM_GameFrameNoDraw(benchmark::State& state) {
    runFrames(state, nullptr);
}
BENCHMARK(BM_GameFrameNoDraw)->ArgName("shop_open")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The no-draw frame in its two halves, each timed on its own: the scheduler (timers, ticks,
/// actions) and the walk over the tree (transforms, no drawing).
void BM_GameFrameUpdateAndVisit(benchmark::State& state) {
    std::unique_ptr<GameRun> game = freshGame();
    GameRun& run = *game;
    run.scene()->hideShop();
    pollen::Director* director = pollen::Director::getInstance();
    director->setRenderer(nullptr);
    for (int i = 0; i < 600; ++i) run.frame();
    double updateMs = 0, visitMs = 0;
    for (auto _ : state) {
        run.advance(FRAME_SECONDS);
        const auto start = std::chrono::steady_clock::now();
        director->getScheduler()->update(static_cast<float>(FRAME_SECONDS));
        const auto updated = std::chrono::steady_clock::now();
        director->getRunningScene()->visit(nullptr, pollen::AffineTransform::IDENTITY);
        const auto visited = std::chrono::steady_clock::now();
        pollen::AutoreleasePool::getInstance()->clear();
        updateMs += std::chrono::duration<double, std::milli>(updated - start).count();
        visitMs += std::chrono::duration<double, std::milli>(visited - updated).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_us"] = 1000.0 * updateMs / n;
    state.counters["visit_us"] = 1000.0 * visitMs / n;
    state.counters["update_budget_pct"] = 100.0 * updateMs / n / FRAME_BUDGET_MS;
    state.counters["visit_budget_pct"] = 100.0 * visitMs / n / FRAME_BUDGET_MS;
}
BENCHMARK(BM_GameFrameUpdateAndVisit)->Unit(benchmark::kMicrosecond);

/// Passes everything to the software renderer and adds up the screen area the quads cover
/// (bounding boxes inside the clip), to tell pixel fill from per-quad cost.
class FillCounter : public pollen::Renderer {
public:
    explicit FillCounter(pollen::SoftwareRenderer& inner) : m_inner(inner) {}
    void beginFrame(const pollen::Color4B& clear) override {
        ++m_frames;
        m_inner.beginFrame(clear);
    }
    void endFrame() override { m_inner.endFrame(); }
    void drawQuad(const pollen::Texture2D* texture, const pollen::Quad& quad) override {
        float x0 = quad.corners[0].position.x, x1 = x0;
        float y0 = quad.corners[0].position.y, y1 = y0;
        for (const pollen::QuadVertex& corner : quad.corners) {
            x0 = std::min(x0, corner.position.x);
            x1 = std::max(x1, corner.position.x);
            y0 = std::min(y0, corner.position.y);
            y1 = std::max(y1, corner.position.y);
        }
        const pollen::Rect clip = m_inner.currentScissor();
        const double w = std::min(x1, clip.getMaxX()) - std::max(x0, clip.getMinX());
        const double h = std::min(y1, clip.getMaxY()) - std::max(y0, clip.getMinY());
        const double area = w > 0 && h > 0 ? w * h : 0.0;
        m_area += area;
        if (area >= 0.9 * SCREEN_AREA) ++m_fullScreenQuads;
        m_inner.drawQuad(texture, quad);
    }
    void pushScissor(const pollen::Rect& worldRect) override { m_inner.pushScissor(worldRect); }
    void popScissor() override { m_inner.popScissor(); }
    pollen::Rect currentScissor() const override { return m_inner.currentScissor(); }

    /// Covered area over the screen's, per frame.
    double overdraw() const { return m_frames ? m_area / SCREEN_AREA / m_frames : 0.0; }
    double fullScreenQuads() const { return m_frames ? double(m_fullScreenQuads) / m_frames : 0.0; }

private:
    static constexpr double SCREEN_AREA = 320.0 * 480.0;
    pollen::SoftwareRenderer& m_inner;
    double m_area = 0;
    size_t m_fullScreenQuads = 0;
    size_t m_frames = 0;
};

/// Second argument 1 samples every picture at its nearest texel (no filtering), to show what
/// the filtering of scaled pictures costs; the game draws with 0 (automatic).
void BM_GameFrameSoftwareZoom2(benchmark::State& state) {
    pollen::SoftwareRenderer renderer(pollen::Size(320.f, 480.f), 2.f);
    if (state.range(1)) renderer.setFilter(pollen::SoftwareRenderer::Filter::FILTER_NEAREST);
    FillCounter counter(renderer);
    runFrames(state, &counter);
    state.counters["quads"] = renderer.getQuadsDrawn();
    state.counters["overdraw"] = counter.overdraw();
    state.counters["full_screen_quads"] = counter.fullScreenQuads();
}
BENCHMARK(BM_GameFrameSoftwareZoom2)
    ->ArgNames({"shop_open", "nearest"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

/// Whole virtual hours of play, frame by frame, across the sky's changes and the buzzkins'
/// stages. The frames from a buzzkin's change of stage to 10 s after it are counted apart: a
/// stage's entry builds its actions, the wander and the bob their second kept leg on the first
/// repeat, and the promotion sprite follows on its 1 s timer; once per buzzkin and stage.
/// Every other frame but the saves' is to allocate nothing.
void BM_GameFrameHours(benchmark::State& state) {
    std::unique_ptr<GameRun> game = freshGame();
    GameRun& run = *game;
    run.scene()->hideShop();
    pollen::Director::getInstance()->setRenderer(nullptr);
    // The first timed save creates the store's keys; buffers reach their working size.
    for (int i = 0; i < static_cast<int>(61 / FRAME_SECONDS); ++i) run.frame();
    const auto& bees = run.scene()->getMainLayer()->getBees();
    const long frames = static_cast<long>(state.range(0) * 3600 / FRAME_SECONDS);
    constexpr int STAGE_FRAMES = 600;

    std::vector<int> stages;
    size_t plainFrames = 0, plainAllocs = 0, stageFrames = 0, stageAllocs = 0, saveFrames = 0,
           saveAllocs = 0;
    for (auto _ : state) {
        int sinceStage = STAGE_FRAMES;
        for (long i = 0; i < frames; ++i) {
            stages.clear();
            for (const auto& bee : bees) stages.push_back(bee->getState());
            const int saves = run.saveLines();
            g_allocations.store(0, std::memory_order_relaxed);
            g_counting = true;
            run.frame();
            g_counting = false;
            const size_t allocs = g_allocations.load(std::memory_order_relaxed);
            bool changed = stages.size() != bees.size();
            for (size_t b = 0; !changed && b < bees.size(); ++b)
                changed = bees[b]->getState() != stages[b];
            sinceStage = changed ? 0 : sinceStage + 1;
            if (run.saveLines() != saves) {
                ++saveFrames;
                saveAllocs += allocs;
            } else if (sinceStage <= STAGE_FRAMES) {
                ++stageFrames;
                stageAllocs += allocs;
            } else {
                ++plainFrames;
                plainAllocs += allocs;
            }
        }
    }
    const auto ratio = [](size_t a, size_t b) {
        return b ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
    };
    state.counters["hours"] = static_cast<double>(state.range(0) * state.iterations());
    state.counters["plain_frames"] = static_cast<double>(plainFrames);
    state.counters["plain_allocs"] = static_cast<double>(plainAllocs);
    state.counters["stage_frames"] = static_cast<double>(stageFrames);
    state.counters["allocs_per_stage_frame"] = ratio(stageAllocs, stageFrames);
    state.counters["save_frames"] = static_cast<double>(saveFrames);
    state.counters["allocs_per_save_frame"] = ratio(saveAllocs, saveFrames);
    run.stageCounts(state);
}
BENCHMARK(BM_GameFrameHours)->ArgName("hours")->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
