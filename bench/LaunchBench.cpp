// Launch time, each launch in a fresh process: this executable starts itself again with
// BUZZKIN_LAUNCH_CHILD set, and a constructor that runs before main does the launch, prints its
// figures on stdout and exits. The time counted runs from just before the parent starts the
// child to the end of the child's first frame, so loading the program is included.
//   title  setup, AppDelegate launch (store, sounds, four atlases, title scene), first frame;
//   game   the same with a save of 20 buzzkins left 30 days ago, then straight into the game
//          scene until every buzzkin is back on the field with its catch-up tick done.
// Peak memory is the child's ru_maxrss.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Common/HNYGameManager.h"
#include "Data/BeeDataManager.h"
#include "Parts/BaseBeeSprite.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameScene.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "core/AudioEngine.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/UserDefault.h"

extern char** environ;

namespace {

constexpr int BEES = 20;
constexpr int64_t SAVED_AT = 1402801200;
constexpr int64_t DAYS_AWAY = 30;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string resourceDir() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources").string();
}

/// The engine's services as the headless host sets them up, then the application launched.
struct Launch {
    explicit Launch(const std::string& dataDir, int64_t now) : clock(pollen::TimeValue{now, 0}) {
        pollen::setLogToStdout(false);
        pollen::Clock::install(&clock);
        auto* files = pollen::FileUtils::getInstance();
        files->setResourceRoot(resourceDir());
        files->setWritablePath(dataDir);
        pollen::UserDefault::getInstance()->open(files->getWritablePath() +
                                                 pollen::UserDefault::FILE_NAME);
        pollen::AudioEngine::getInstance()->setBackend(&audio);
        pollen::HeadlessBackend::install();
        view.setFrameSize(320.f, 480.f);
        pollen::Director::getInstance()->setOpenGLView(&view);
        app = std::make_unique<AppDelegate>();
        app->run();
    }
    void frame() {
        clock.advance(FRAME_SECONDS);
        pollen::Director::getInstance()->mainLoop(static_cast<float>(FRAME_SECONDS));
    }
    HNYGameScene* enterGame() {
        HNYGameScene* scene = HNYGameScene::createSharedInstance();
        pollen::Director::getInstance()->replaceScene(scene);
        frame();
        return scene;
    }

    pollen::VirtualClock clock;
    pollen::RecordingAudioBackend audio;
    pollen::GLView view;
    std::unique_ptr<AppDelegate> app;
};

/// A player who leaves with 20 buzzkins on their way, saved as the game saves on leaving.
void prepareSave(const std::string& dataDir) {
    Launch launch(dataDir, SAVED_AT);
    launch.frame();
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    HNYCommonInfoEntity* common = manager->getCommonEt();
    common->updateLoginTime();
    common->setTutorialType(1);
    common->setNestLevel(6);
    common->setRoom(HNYGameMainLayer::ROOM_COUNT);
    HNYGameScene* scene = launch.enterGame();
    scene->getMainLayer()->updateNest();
    for (int i = 0; i < BEES; ++i) {
        auto* record = BeeCreateEntity::create(1 + i % 36, {SAVED_AT - 60 * i, 0}, 1800 + 300 * i);
        BeeDataManager::sharedInstance()->addCreateEntity(record);
        scene->getMainLayer()->createBee(record);
    }
    launch.frame();
    launch.app->applicationDidEnterBackground();
    pollen::UserDefault::getInstance()->close();
}

long maxRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// The child's side; prints
/// "LAUNCH <end ns> <setup start ns> <rss kb> <bees> <bees back> <title frame done ns>".
void runChild(const std::string& mode, const std::string& dataDir) {
    if (mode == "prepare") {
        prepareSave(dataDir);
        return;
    }
    const int64_t setupStart = monotonicNs();
    int bees = 0, back = 0;
    int64_t titleDone = 0;
    if (mode == "title") {
        Launch launch(dataDir, SAVED_AT);
        launch.frame();
        const long long end = monotonicNs();
        std::printf("\nLAUNCH %lld %lld %ld 0 0 %lld\n", end, static_cast<long long>(setupStart),
                    maxRssKb(), end);
    } else {
        Launch launch(dataDir, SAVED_AT + DAYS_AWAY * 86400);
        launch.frame();
        titleDone = monotonicNs();
        HNYGameScene* scene = launch.enterGame();
        for (const auto& bee : scene->getMainLayer()->getBees()) {
            ++bees;
            if (bee->getState() >= BEE_STATE_COLLECTED_IN && !bee->getIsTimeUpdate()) ++back;
        }
        std::printf("\nLAUNCH %lld %lld %ld %d %d %lld\n", static_cast<long long>(monotonicNs()),
                    static_cast<long long>(setupStart), maxRssKb(), bees, back,
                    static_cast<long long>(titleDone));
    }
}

// A child started by the benchmarks below runs only this, chosen with --benchmark_filter; it is
// registered when the child's variable is set, so the parent's list stays as it is.
const bool g_isChild = [] {
    if (!std::getenv("BUZZKIN_LAUNCH_CHILD")) return false;
    benchmark::RegisterBenchmark("LaunchChild", [](benchmark::State&) {
        const char* dir = std::getenv("BUZZKIN_LAUNCH_DATA");
        runChild(std::getenv("BUZZKIN_LAUNCH_CHILD"), dir ? dir : "/var/tmp");
        std::fflush(stdout);
        _exit(0);
    });
    return true;
}();

struct ChildResult {
    bool ok = false;
    double totalMs = 0, inProcessMs = 0, toTitleMs = 0, rssMb = 0;
    int bees = 0, back = 0;
};

ChildResult spawnChild(const std::string& mode, const std::string& dataDir) {
    ChildResult result;
    int out[2];
    if (pipe(out) != 0) return result;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("BUZZKIN_LAUNCH_CHILD=" + mode);
    env.push_back("BUZZKIN_LAUNCH_DATA=" + dataDir);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char filter[] = "--benchmark_filter=^LaunchChild$";
    char* argv[] = {self, filter, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The child's benchmark banner would repeat the parent's on every launch.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int64_t start = monotonicNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(out[0]);
    if (rc != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    long long end = 0, setup = 0, title = 0;
    long rss = 0;
    const size_t at = text.rfind("LAUNCH ");
    if (at != std::string::npos &&
        std::sscanf(text.c_str() + at, "LAUNCH %lld %lld %ld %d %d %lld", &end, &setup, &rss,
                    &result.bees, &result.back, &title) == 6) {
        result.ok = true;
        result.totalMs = static_cast<double>(end - start) / 1e6;
        result.inProcessMs = static_cast<double>(end - setup) / 1e6;
        result.toTitleMs = static_cast<double>(title - start) / 1e6;
        result.rssMb = static_cast<double>(rss) / 1024.0;
    }
    return result;
}

std::string makeTempDir() {
    char pattern[] = "/var/tmp/buzzkin-launch-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/var/tmp";
}

void report(benchmark::State& state, double inProcess, double peakRss, int runs) {
    state.counters["in_process_ms"] = runs ? inProcess / runs : 0;
    state.counters["peak_rss_mb"] = peakRss;
}

void BM_LaunchToTitle(benchmark::State& state) {
    const std::string root = makeTempDir();
    double inProcess = 0, peakRss = 0;
    int runs = 0;
    for (auto _ : state) {
        // A first start on this device: empty data folder, the first save included.
        const std::string dir = root + "/run" + std::to_string(runs);
        std::filesystem::create_directories(dir);
        ChildResult r = spawnChild("title", dir);
        if (!r.ok) {
            state.SkipWithError("the launch child failed");
            break;
        }
        state.SetIterationTime(r.totalMs / 1000.0);
        inProcess += r.inProcessMs;
        peakRss = std::max(peakRss, r.rssMb);
        ++runs;
    }
    report(state, inProcess, peakRss, runs);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LaunchToTitle)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_LaunchIntoGameAfter30Days(benchmark::State& state) {
    const std::string root = makeTempDir();
    const std::string saved = root + "/saved";
    std::filesystem::create_directories(saved);
    spawnChild("prepare", saved);
    if (!std::filesystem::exists(saved + "/" + pollen::UserDefault::FILE_NAME)) {
        state.SkipWithError("no save was prepared");
        return;
    }
    double inProcess = 0, peakRss = 0, toTitle = 0;
    int runs = 0, bees = 0, back = 0;
    for (auto _ : state) {
        const std::string dir = root + "/run" + std::to_string(runs);
        std::filesystem::copy(saved, dir, std::filesystem::copy_options::recursive);
        ChildResult r = spawnChild("game", dir);
        if (!r.ok) {
            state.SkipWithError("the launch child failed");
            break;
        }
        state.SetIterationTime(r.totalMs / 1000.0);
        inProcess += r.inProcessMs;
        peakRss = std::max(peakRss, r.rssMb);
        toTitle += r.toTitleMs;
        bees = r.bees;
        back = r.back;
        ++runs;
    }
    report(state, inProcess, peakRss, runs);
    // Of the time counted, what the title launch took and what entering the game added.
    state.counters["to_title_ms"] = runs ? toTitle / runs : 0;
    state.counters["bees"] = bees;
    state.counters["bees_back"] = back;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LaunchIntoGameAfter30Days)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
