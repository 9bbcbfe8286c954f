// Frames while the game saves, on a store file whose every sync takes 50 ms (a slow card).
// The timed save and the play-time save hand their values to the store's writer thread, so
// no frame waits for the disk. With wait_for_disk 1 every frame that saved also waits for the
// writer, as saves did before it, for comparison. Ten virtual minutes, 20 buzzkins, no drawing.
//   max_frame_ms              the longest frame of the run
//   max_save_frame_ms         the longest frame that ran the timed save of all data
//   save_frames               frames that ran it
//   frames_during_sync        frames that ran while the writer was inside a sync
//   max_frame_during_sync_ms  the longest of those

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "GameRun.h"
#include "SlowSyncVfs.h"

namespace {

using bench::GameRun;
using bench::SlowSyncVfs;

constexpr auto SYNC_DELAY = std::chrono::milliseconds(50);
constexpr int PLAY_SECONDS = 10 * 60;

void BM_FramesWhileSavingWithSlowSync(benchmark::State& state) {
    const bool waitForDisk = state.range(0) != 0;
    SlowSyncVfs::install(SYNC_DELAY);
    GameRun run(bench::skySeconds(bench::Sky::DAY), SlowSyncVfs::NAME);
    run.addBees(20);
    pollen::Director::getInstance()->setRenderer(nullptr);
    // The first timed save creates the store's keys; the frames measured change them.
    for (int i = 0; i < static_cast<int>(61 / bench::FRAME_SECONDS); ++i) run.frame();
    pollen::UserDefault* store = pollen::UserDefault::getInstance();
    store->waitForWrites();

    double maxFrame = 0, maxSaveFrame = 0, maxDuringSync = 0;
    size_t saveFrames = 0, framesDuringSync = 0;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(PLAY_SECONDS / bench::FRAME_SECONDS); ++i) {
            const int lines = run.saveLines();
            const auto start = std::chrono::steady_clock::now();
            run.frame();
            const bool saved = run.saveLines() != lines;
            if (saved && waitForDisk) store->waitForWrites();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            const bool duringSync = SlowSyncVfs::syncsInProgress() > 0;
            maxFrame = std::max(maxFrame, ms);
            if (saved) {
                ++saveFrames;
                maxSaveFrame = std::max(maxSaveFrame, ms);
            }
            if (duringSync) {
                ++framesDuringSync;
                maxDuringSync = std::max(maxDuringSync, ms);
            }
        }
    }
    store->waitForWrites();
    state.counters["max_frame_ms"] = maxFrame;
    state.counters["max_save_frame_ms"] = maxSaveFrame;
    state.counters["save_frames"] = static_cast<double>(saveFrames);
    state.counters["frames_during_sync"] = static_cast<double>(framesDuringSync);
    state.counters["max_frame_during_sync_ms"] = maxDuringSync;
}
BENCHMARK(BM_FramesWhileSavingWithSlowSync)
    ->ArgName("wait_for_disk")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
