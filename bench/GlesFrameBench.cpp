// The running game drawn through the OpenGL ES renderer on a headless EGL context (llvmpipe
// where there is no GPU), beside the software renderer in the same run, at zoom 2 with the shop
// closed and open, under the day and the night sky (the clock is pinned, see GameRun.h). Per
// frame: draw calls against the runs of quads that share a picture and a
// scissor in drawing order (what batching can reach), what those runs would be if every
// picture and solid shared one atlas, texture binds, vertices, uploads and heap allocations.
// Time is the main thread's; llvmpipe rasterises on threads of its own, whose CPU time is in
// process_cpu_ms.

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GameRun.h"
#include "backend/gles/GlesHeadlessDrawing.h"
#include "backend/gles/GlesRenderer.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/Director.h"
#include "core/Renderer.h"
#include "core/Texture2D.h"

namespace {

using bench::FRAME_SECONDS;
using bench::GameRun;

constexpr int BEES = 20;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// Passes quads on and counts the runs a perfect batcher would send: consecutive visible quads
/// with the same picture and scissor are one run.
class RunCounter : public pollen::Renderer {
public:
    explicit RunCounter(pollen::Renderer& inner) : m_inner(inner) {}

    void beginFrame(const pollen::Color4B& clear) override {
        m_runs = m_runsOneAtlas = 0;
        m_haveLast = false;
        m_inner.beginFrame(clear);
    }
    void endFrame() override {
        m_inner.endFrame();
        m_lastRuns = m_runs;
        m_lastRunsOneAtlas = m_runsOneAtlas;
    }
    void drawQuad(const pollen::Texture2D* texture, const pollen::Quad& quad) override {
        if (visible(quad)) {
            if (!m_haveLast || m_scissorChanged) ++m_runsOneAtlas;
            if (!m_haveLast || m_scissorChanged || texture != m_lastTexture) ++m_runs;
            m_haveLast = true;
            m_scissorChanged = false;
            m_lastTexture = texture;
        }
        m_inner.drawQuad(texture, quad);
    }
    void pushScissor(const pollen::Rect& r) override {
        m_scissorChanged = true;
        m_inner.pushScissor(r);
    }
    void popScissor() override {
        m_scissorChanged = true;
        m_inner.popScissor();
    }
    pollen::Rect currentScissor() const override { return m_inner.currentScissor(); }

    unsigned int runs() const { return m_lastRuns; }
    unsigned int runsOneAtlas() const { return m_lastRunsOneAtlas; }

private:
    bool visible(const pollen::Quad& quad) const {
        if (quad.color.a == 0) return false;
        float x0 = quad.corners[0].position.x, x1 = x0, y0 = quad.corners[0].position.y, y1 = y0;
        for (const pollen::QuadVertex& c : quad.corners) {
            x0 = std::min(x0, c.position.x);
            x1 = std::max(x1, c.position.x);
            y0 = std::min(y0, c.position.y);
            y1 = std::max(y1, c.position.y);
        }
        const pollen::Rect clip = currentScissor();
        return clip.size.width > 0 && clip.size.height > 0 && x1 > clip.getMinX() &&
               x0 < clip.getMaxX() && y1 > clip.getMinY() && y0 < clip.getMaxY();
    }

    pollen::Renderer& m_inner;
    const pollen::Texture2D* m_lastTexture = nullptr;
    bool m_haveLast = false;
    bool m_scissorChanged = false;
    unsigned int m_runs = 0, m_runsOneAtlas = 0, m_lastRuns = 0, m_lastRunsOneAtlas = 0;
};

/// A fresh game with the shop closed (range 0 = 0) or open (1) under the sky of range 1, a
/// minute played without drawing (the first timed save makes the store's keys), then 600 drawn
/// frames so pictures are uploaded and buffers at their working size.
std::unique_ptr<GameRun> warmedGame(benchmark::State& state, pollen::Renderer* renderer) {
    auto run =
        std::make_unique<GameRun>(bench::skySeconds(static_cast<bench::Sky>(state.range(1))));
    run->addBees(BEES);
    if (state.range(0)) {
        run->scene()->showShop();
    } else {
        run->scene()->hideShop();
    }
    pollen::Director::getInstance()->setRenderer(nullptr);
    for (int i = 0; i < static_cast<int>(61 / FRAME_SECONDS); ++i) run->frame();
    pollen::Director::getInstance()->setRenderer(renderer);
    for (int i = 0; i < 600; ++i) run->frame();
    return run;
}

/// Runs timed frames; returns allocations per frame and sets the time counters.
void timeFrames(benchmark::State& state, GameRun& run) {
    size_t frames = 0, allocs = 0;
    double cpu = 0;
    for (auto _ : state) {
        g_allocations.store(0, std::memory_order_relaxed);
        const double cpu0 = processCpuMs();
        g_counting = true;
        run.frame();
        g_counting = false;
        cpu += processCpuMs() - cpu0;
        allocs += g_allocations.load(std::memory_order_relaxed);
        ++frames;
    }
    pollen::Director::getInstance()->setRenderer(nullptr);
    state.counters["allocs_per_frame"] = frames ? double(allocs) / frames : 0.0;
    state.counters["process_cpu_ms"] = frames ? cpu / frames : 0.0;
}

void BM_GameFrameGlesZoom2(benchmark::State& state) {
    pollen::GlesHeadlessDrawing drawing;
    std::string error;
    if (!drawing.start(error)) {
        state.SkipWithError(("no headless OpenGL ES: " + error).c_str());
        return;
    }
    drawing.setZoom(2.f);
    RunCounter counter(drawing);
    std::unique_ptr<GameRun> run = warmedGame(state, &counter);
    timeFrames(state, *run);
    const pollen::GlesRenderer::FrameStats& s = drawing.getRenderer()->getFrameStats();
    state.counters["quads"] = s.quads;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["runs"] = counter.runs();
    state.counters["runs_one_atlas"] = counter.runsOneAtlas();
    state.counters["texture_binds"] = s.textureBinds;
    state.counters["vertices"] = s.vertices;
    state.counters["uploads"] = s.uploads;
    state.counters["textures_uploaded"] =
        static_cast<double>(drawing.getRenderer()->getUploadedTextureCount());
    run.reset();
}
BENCHMARK(BM_GameFrameGlesZoom2)
    ->ArgNames({"shop_open", "sky"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

/// The software renderer on the same frames, for the side-by-side figure.
void BM_GameFrameSoftwareZoom2(benchmark::State& state) {
    pollen::SoftwareRenderer renderer(pollen::Size(320.f, 480.f), 2.f);
    std::unique_ptr<GameRun> run = warmedGame(state, &renderer);
    timeFrames(state, *run);
    state.counters["quads"] = renderer.getQuadsDrawn();
}
BENCHMARK(BM_GameFrameSoftwareZoom2)
    ->ArgNames({"shop_open", "sky"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
