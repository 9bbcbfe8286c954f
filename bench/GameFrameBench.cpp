// One frame of the running game scene: the application launched as on the phone, then the game
// scene with 20 buzzkins spread over their life cycle and every panel built. Measured without
// drawing (scheduler, actions, ticks and the walk over the tree) and with the software renderer
// at zoom 2, with the shop panel closed and open, under the day, evening and night skies (the
// clock is pinned, see GameRun.h).
//
// Allocations are counted at the C library's level (AllocationCounter.h): the frame's own on
// the main thread, and the store's writer thread's apart. Frames on which the timed save of all
// data runs (every 60 s of play) are counted apart: their flush is periodic work, not the
// frame's own, and would otherwise hide an allocation made on every ordinary frame.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "AppDelegate.h"
#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "CopyFloor.h"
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
std::unique_ptr<GameRun> freshGame(bench::Sky sky = bench::Sky::DAY) {
    auto run = std::make_unique<GameRun>(bench::skySeconds(sky));
    run->addBees(BEES);
    return run;
}

/// Called after each timed frame, outside the timing.
using AfterFrame = std::function<void()>;

/// Frames with the shop panel closed (range 0 = 0) or open (1), under `sky`; `renderer` null
/// runs without drawing.
void runFrames(benchmark::State& state, pollen::Renderer* renderer, bench::Sky sky,
               const AfterFrame& afterFrame = AfterFrame()) {
    std::unique_ptr<GameRun> game = freshGame(sky);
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
    if (afterFrame) afterFrame();
    pollen::UserDefault::getInstance()->waitForWrites();

    size_t frames = 0, plainFrames = 0, plainAllocs = 0, saveFrames = 0, saveAllocs = 0;
    double ms = 0, saveMs = 0;
    g_otherThreadAllocations.store(0, std::memory_order_relaxed);
    g_countingOtherThreads = true;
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
        if (afterFrame) {
            state.PauseTiming();
            afterFrame();
            state.ResumeTiming();
        }
    }
    // The writer's part of the last save counts too.
    pollen::UserDefault::getInstance()->waitForWrites();
    g_countingOtherThreads = false;
    pollen::Director::getInstance()->setRenderer(nullptr);

    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    state.counters["budget_pct"] = ratio(100.0 * ms / FRAME_BUDGET_MS, double(frames));
    state.counters["allocs_per_frame"] = ratio(double(plainAllocs), double(plainFrames));
    state.counters["save_frames"] = static_cast<double>(saveFrames);
    state.counters["save_frame_ms"] = ratio(saveMs, double(saveFrames));
    state.counters["allocs_per_save_frame"] = ratio(double(saveAllocs), double(saveFrames));
    state.counters["writer_allocs"] =
        static_cast<double>(g_otherThreadAllocations.load(std::memory_order_relaxed));
    state.counters["nodes"] = countNodes(scene);
    state.counters["panels_built"] = panelsBuilt(scene);
    const pollen::Node* shop = scene->getChildByTag(HNYGameScene::TAG_SHOP_LAYER);
    state.counters["shop_shown"] = shop && shop->isVisible() ? 1 : 0;
    run.stageCounts(state);
}

void BM_GameFrameNoDraw(benchmark::State& state) {
    runFrames(state, nullptr, bench::Sky::DAY);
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

/// The frame drawn by the software renderer at zoom 2 (range 1: the sky, see bench::Sky). Each
/// frame's quads are then copied once more by the copy floor (CopyFloor.h), untimed in the
/// frame's figure: `draw_ms` is the time inside the renderer, `floor_ms` the copy's, and
/// `over_floor` their ratio. Range 2 = 1 samples every picture at its nearest texel (no
/// filtering), to show what the filtering of scaled pictures costs; the game draws with 0.
void BM_GameFrameSoftwareZoom2(benchmark::State& state) {
    const auto sky = static_cast<bench::Sky>(state.range(1));
    const pollen::Size screen(320.f, 480.f);
    pollen::SoftwareRenderer renderer(screen, 2.f);
    if (state.range(2)) renderer.setFilter(pollen::SoftwareRenderer::Filter::FILTER_NEAREST);
    bench::FrameRecorder recorder(renderer);
    bench::CopyFloor floor(screen, 2.f);
    double floorSeconds = 0, drawSecondsBefore = 0;
    size_t copies = 0;
    uint32_t checksum = 0;
    const auto copyFrame = [&] {
        if (copies == 0) drawSecondsBefore = recorder.drawSeconds();  // the warm-up's
        const auto start = std::chrono::steady_clock::now();
        floor.copy(recorder.calls());
        floorSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        checksum ^= floor.checksum();
        ++copies;
    };
    runFrames(state, &recorder, sky, copyFrame);
    // The first copy followed the warm-up; the timed frames' copies are the others.
    const double frames = static_cast<double>(state.iterations());
    const double drawMs = 1000.0 * (recorder.drawSeconds() - drawSecondsBefore) / frames;
    const double floorMs = copies > 1 ? 1000.0 * floorSeconds / static_cast<double>(copies) : 0;
    state.counters["draw_ms"] = drawMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["over_floor"] = floorMs > 0 ? drawMs / floorMs : 0.0;
    state.counters["quads"] = renderer.getQuadsDrawn();
    state.counters["overdraw"] = recorder.overdraw();
    state.counters["full_screen_quads"] = recorder.fullScreenQuads();
    state.counters["hidden_screens"] =
        recorder.hiddenScreens(renderer.getPixelsWide() * renderer.getPixelsHigh());
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_GameFrameSoftwareZoom2)
    ->ArgNames({"shop_open", "sky", "nearest"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 2, 0})
    ->Args({1, 2, 0})
    ->Args({1, 2, 1})
    ->Unit(benchmark::kMillisecond);

/// Whole virtual hours of play from 13:00, frame by frame, across the sky's changes (day,
/// evening, night) and the buzzkins' stages. The frames from a buzzkin's change of stage to
/// 10 s after it are counted apart: a stage's entry builds its actions, the wander and the bob
/// their second kept leg on the first repeat, and the promotion sprite follows on its 1 s timer;
/// once per buzzkin and stage. Every other frame is to allocate nothing, the saves' included:
/// after each frame the loop waits for the store's writer, so what the writer allocates for a
/// save is counted with the frame that handed it over.
void BM_GameFrameHours(benchmark::State& state) {
    std::unique_ptr<GameRun> game = std::make_unique<GameRun>(bench::pinnedSeconds(13, 0));
    game->addBees(BEES);
    GameRun& run = *game;
    run.scene()->hideShop();
    pollen::Director::getInstance()->setRenderer(nullptr);
    pollen::UserDefault* store = pollen::UserDefault::getInstance();
    // The first timed save creates the store's keys; buffers reach their working size.
    for (int i = 0; i < static_cast<int>(61 / FRAME_SECONDS); ++i) run.frame();
    store->waitForWrites();
    const auto& bees = run.scene()->getMainLayer()->getBees();
    const long frames = static_cast<long>(state.range(0) * 3600 / FRAME_SECONDS);
    constexpr int STAGE_FRAMES = 600;

    std::vector<int> stages;
    stages.reserve(bees.size());
    size_t plainFrames = 0, plainAllocs = 0, stageFrames = 0, stageAllocs = 0, saveFrames = 0,
           saveAllocs = 0, plainWriterAllocs = 0, saveWriterAllocs = 0;
    g_countingOtherThreads = true;
    for (auto _ : state) {
        int sinceStage = STAGE_FRAMES;
        for (long i = 0; i < frames; ++i) {
            stages.clear();
            for (const auto& bee : bees) stages.push_back(bee->getState());
            const int saves = run.saveLines();
            g_allocations.store(0, std::memory_order_relaxed);
            g_otherThreadAllocations.store(0, std::memory_order_relaxed);
            g_counting = true;
            run.frame();
            store->waitForWrites();
            g_counting = false;
            const size_t allocs = g_allocations.load(std::memory_order_relaxed);
            const size_t writerAllocs = g_otherThreadAllocations.load(std::memory_order_relaxed);
            bool changed = stages.size() != bees.size();
            for (size_t b = 0; !changed && b < bees.size(); ++b)
                changed = bees[b]->getState() != stages[b];
            sinceStage = changed ? 0 : sinceStage + 1;
            if (run.saveLines() != saves) {
                ++saveFrames;
                saveAllocs += allocs;
                saveWriterAllocs += writerAllocs;
            } else if (sinceStage <= STAGE_FRAMES) {
                ++stageFrames;
                stageAllocs += allocs;
            } else {
                ++plainFrames;
                plainAllocs += allocs;
                plainWriterAllocs += writerAllocs;
            }
        }
    }
    g_countingOtherThreads = false;
    const auto ratio = [](size_t a, size_t b) {
        return b ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
    };
    state.counters["hours"] = static_cast<double>(state.range(0) * state.iterations());
    state.counters["plain_frames"] = static_cast<double>(plainFrames);
    state.counters["plain_allocs"] = static_cast<double>(plainAllocs);
    state.counters["plain_writer_allocs"] = static_cast<double>(plainWriterAllocs);
    state.counters["stage_frames"] = static_cast<double>(stageFrames);
    state.counters["allocs_per_stage_frame"] = ratio(stageAllocs, stageFrames);
    state.counters["save_frames"] = static_cast<double>(saveFrames);
    state.counters["allocs_per_save_frame"] = ratio(saveAllocs, saveFrames);
    state.counters["writer_allocs_per_save"] = ratio(saveWriterAllocs, saveFrames);
    run.stageCounts(state);
}
BENCHMARK(BM_GameFrameHours)->ArgName("hours")->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
