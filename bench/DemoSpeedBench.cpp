// Speed of the auto-play demo (`buzzkin demo`): the desktop's bot plays an hour of virtual time
// on the headless host, without drawing, from a first launch in a fresh data folder. Each
// iteration is a whole run from the same start (fixed seed and start date), so the figures of
// its summary are printed too and must not change between iterations or repetitions.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "DemoBot.h"
#include "DesktopUtils.h"
#include "GameRun.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Log.h"

namespace {

constexpr double DEMO_MINUTES = 60.0;
constexpr uint32_t SEED = 1;
// Noon of the benchmarks' pinned day: the same calendar day and hour on every run.
const int64_t START_SECONDS = bench::pinnedSeconds(12, 0);

struct DemoRun {
    double realSeconds = 0;
    desktop::DemoSummary summary;
    bool ok = false;
};

bool sameSummary(const desktop::DemoSummary& a, const desktop::DemoSummary& b) {
    return a.progress.level == b.progress.level && a.progress.honey == b.progress.honey &&
           a.progress.itemsFound == b.progress.itemsFound &&
           a.tally.buzzkinsMade == b.tally.buzzkinsMade &&
           a.progress.collections == b.progress.collections;
}

DemoRun playOnce() {
    DemoRun run;
    bench::pinTimeZone();
    char pattern[] = "/var/tmp/buzzkin-demo-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return run;
    desktop::Options options;
    options.command = desktop::Command::DEMO;
    options.dataDir = dir;
    options.seed = SEED;
    options.minutes = DEMO_MINUTES;
    {
        pollen::HeadlessHost host(desktop::headlessOptions(options));
        std::string error;
        if (host.prepare(error)) {
            host.clock().setSeconds(START_SECONDS);
            OsUtils::setSharedUtils(std::make_unique<desktop::DesktopUtils>());
            const auto start = std::chrono::steady_clock::now();
            run.summary = desktop::playDemo(host, DEMO_MINUTES);
            run.realSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.ok = true;
            host.shutDown();
        }
        bench::purgeGameSingletons();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return run;
}

void BM_DemoSpeed(benchmark::State& state) {
    pollen::setLogToStdout(false);
    double realSeconds = 0;
    int runs = 0;
    bool repeatable = true;
    desktop::DemoSummary first;
    for (auto _ : state) {
        DemoRun run = playOnce();
        if (!run.ok) {
            state.SkipWithError("the headless host could not be prepared");
            break;
        }
        state.SetIterationTime(run.realSeconds);
        realSeconds += run.realSeconds;
        if (runs == 0) first = run.summary;
        repeatable = repeatable && sameSummary(first, run.summary);
        ++runs;
    }
    if (runs == 0 || realSeconds <= 0) return;
    const double perRun = realSeconds / runs;
    state.counters["virtual_min_per_real_s"] = DEMO_MINUTES / perRun;
    state.counters["x_real_time"] = DEMO_MINUTES * 60.0 / perRun;
    state.counters["level"] = first.progress.level;
    state.counters["buzzkins_made"] = first.tally.buzzkinsMade;
    state.counters["collections"] = first.progress.collections;
    state.counters["repeatable"] = repeatable ? 1 : 0;
}
BENCHMARK(BM_DemoSpeed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
