// Launch of the shipped program: every launch is a fresh process of `buzzkin script`, started
// by this benchmark, which draws every frame with the software renderer (--draw-frames). That
// option logs the first frame each scene shows with the system's monotonic clock; the time
// counted runs from just before the spawn to the end of that frame, so loading the program and
// its libraries is included. Peak memory is the process's maximum resident set, taken by
// /usr/bin/time in three more launches: a process started straight from this one would count
// this one's memory as its own (Linux carries the parent's high-water mark into a child).
//   title  a first start on the device (empty data folder): store, sounds, atlases, title
//          scene, its first frame;
//   game   a save of 20 buzzkins left 30 days ago: the title, a tap on its start button, and
//          the first frame that shows the game scene (the cross-fade's first), which builds
//          the scene and places the buzzkins, all back by now.
// The save is made beforehand by this executable in a child process of its own, through the
// game's own classes. Argument 1 launches buzzkin-gpu instead, the same program with the
// window's and the GPU's libraries, which `buzzkin` keeps out of its headless commands: the
// difference is what loading them would cost every launch.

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
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Common/HNYGameManager.h"
#include "Data/BeeDataManager.h"
#include "Parts/BaseBeeSprite.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameScene.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/AudioEngine.h"
#include "core/Backend.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/UserDefault.h"

extern char** environ;

namespace {

constexpr int BEES = 20;
/// 2014-06-15 12:00 in the launches' time zone (Asia/Tokyo): the day sky.
constexpr int64_t SAVED_AT = 1402801200;
constexpr int64_t DAYS_AWAY = 30;
constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr const char* TIME_ZONE = "TZ=Asia/Tokyo";
constexpr const char* FIRST_FRAME = "SoftwareFrameDrawing: first frame of ";
constexpr const char* TIME_PROGRAM = "/usr/bin/time";
constexpr int PEAK_LAUNCHES = 3;

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string resourceDir() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources").string();
}

// ---------------------------------------------------------------------------------------------
// The save: made in a child of this executable, as the game saves on leaving.

/// The engine's services as the headless host sets them up, then the application launched.
struct Launch {
    explicit Launch(const std::string& dataDir, int64_t now) : clock(pollen::TimeValue{now, 0}) {
        pollen::setLogToStdout(false);
        pollen::BackendServices services;
        services.audio = &audio;
        services.offscreen = &pollen::SoftwareRenderer::createOffscreen;
        services.clock = &clock;
        pollen::Backend::install(services);
        auto* files = pollen::FileUtils::getInstance();
        files->setResourceRoot(resourceDir());
        files->setWritablePath(dataDir);
        pollen::UserDefault::getInstance()->open(files->getWritablePath() +
                                                 pollen::UserDefault::FILE_NAME);
        view.setFrameSize(320.f, 480.f);
        pollen::Director::getInstance()->setOpenGLView(&view);
        app = std::make_unique<AppDelegate>();
        app->run();
    }
    void frame() {
        clock.advance(FRAME_SECONDS);
        pollen::Director::getInstance()->mainLoop(static_cast<float>(FRAME_SECONDS));
    }

    pollen::VirtualClock clock;
    pollen::RecordingAudioBackend audio;
    pollen::GLView view;
    std::unique_ptr<AppDelegate> app;
};

/// A player who has seen the tutorial and the how-to screen and leaves with 20 buzzkins on
/// their way.
void prepareSave(const std::string& dataDir) {
    Launch launch(dataDir, SAVED_AT);
    launch.frame();
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    HNYCommonInfoEntity* common = manager->getCommonEt();
    common->updateLoginTime();
    common->setTutorialType(1);
    common->isExplain = true;
    common->setNestLevel(6);
    common->setRoom(HNYGameMainLayer::ROOM_COUNT);
    HNYGameScene* scene = HNYGameScene::createSharedInstance();
    pollen::Director::getInstance()->replaceScene(scene);
    launch.frame();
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

// A child started to prepare the save runs only this, chosen with --benchmark_filter; it is
// registered when the child's variable is set, so the parent's list stays as it is.
const bool g_isChild = [] {
    if (!std::getenv("BUZZKIN_LAUNCH_PREPARE")) return false;
    benchmark::RegisterBenchmark("PrepareSave", [](benchmark::State&) {
        prepareSave(std::getenv("BUZZKIN_LAUNCH_PREPARE"));
        std::fflush(stdout);
        _exit(0);
    });
    return true;
}();

bool runPrepareChild(const std::string& dataDir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("BUZZKIN_LAUNCH_PREPARE=" + dataDir);
    env.push_back(TIME_ZONE);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char filter[] = "--benchmark_filter=^PrepareSave$";
    char* argv[] = {self, filter, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---------------------------------------------------------------------------------------------
// One launch of the shipped program.

struct LaunchResult {
    bool ok = false;
    double toTitleMs = 0, toGameMs = 0, wholeMs = 0, peakMb = 0;
};

/// The monotonic time in the log line of the first frame of `scene`; 0 when there is none.
int64_t firstFrameNs(const std::string& output, const std::string& scene) {
    const std::string marker = FIRST_FRAME + scene + " drawn at ";
    const size_t at = output.find(marker);
    if (at == std::string::npos) return 0;
    long long seconds = 0, nanoseconds = 0;
    if (std::sscanf(output.c_str() + at + marker.size(), "%lld.%9lld", &seconds, &nanoseconds) != 2)
        return 0;
    return static_cast<int64_t>(seconds) * 1000000000 + nanoseconds;
}

/// The program: `buzzkin`, or with `gpu` buzzkin-gpu beside it.
std::string programPath(bool gpu) {
    const std::filesystem::path shipped(BUZZKIN_EXECUTABLE);
    return gpu ? (shipped.parent_path() / "buzzkin-gpu").string() : shipped.string();
}

/// One launch; `measurePeak` starts it through /usr/bin/time for its peak memory.
LaunchResult launchBuzzkin(const std::string& program, const std::string& script,
                           const std::string& dataDir, bool measurePeak) {
    LaunchResult result;
    int out[2];
    if (pipe(out) != 0) return result;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(TIME_ZONE);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program, "script", script, "--data",
                                     dataDir, "--seed", "1",    "--draw-frames"};
    const std::string peakFile = dataDir + "/peak-kb.txt";
    if (measurePeak) args.insert(args.begin(), {TIME_PROGRAM, "-f", "%M", "-o", peakFile});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int64_t start = monotonicNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(out[0]);
    if (rc != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return result;
    const int64_t end = monotonicNs();
    const int64_t title = firstFrameNs(text, "HNYTopScene");
    const int64_t game = firstFrameNs(text, "HNYGameScene");
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && title > 0;
    result.toTitleMs = static_cast<double>(title - start) / 1e6;
    result.toGameMs = game > 0 ? static_cast<double>(game - start) / 1e6 : 0.0;
    result.wholeMs = static_cast<double>(end - start) / 1e6;
    if (measurePeak) {
        long kb = 0;
        std::ifstream in(peakFile);
        result.ok = result.ok && (in >> kb) && kb > 0;
        result.peakMb = static_cast<double>(kb) / 1024.0;
    }
    return result;
}

std::string makeTempDir() {
    char pattern[] = "/var/tmp/buzzkin-launch-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/var/tmp";
}

std::string writeScript(const std::string& root, const std::string& name, const std::string& text) {
    const std::string path = root + "/" + name;
    std::ofstream(path) << text;
    return path;
}

/// Reports the launches' means and the largest peak.
class Launches {
public:
    void add(const LaunchResult& r) {
        m_title += r.toTitleMs;
        m_game += r.toGameMs;
        m_whole += r.wholeMs;
        ++m_runs;
    }
    void addPeak(const LaunchResult& r) { m_peak = std::max(m_peak, r.peakMb); }
    void report(benchmark::State& state, bool game) const {
        const double n = m_runs ? m_runs : 1;
        state.counters["to_title_ms"] = m_title / n;
        if (game) state.counters["to_game_ms"] = m_game / n;
        state.counters["whole_process_ms"] = m_whole / n;
        state.counters["peak_rss_mb"] = m_peak;
    }

private:
    double m_title = 0, m_game = 0, m_whole = 0, m_peak = 0;
    int m_runs = 0;
};

/// False (the benchmark skipped) when the program asked for is not built.
bool findProgram(benchmark::State& state, std::string& program) {
    program = programPath(state.range(0) != 0);
    if (std::filesystem::exists(program)) return true;
    state.SkipWithError((program + " is not built").c_str());
    return false;
}

/// Times each iteration's launch to the title's first frame (to the game's with `intoGame`),
/// then launches PEAK_LAUNCHES more for their peak memory; `launch(measurePeak)` starts one.
void timeLaunches(benchmark::State& state, const std::function<LaunchResult(bool)>& launch,
                  bool intoGame) {
    Launches launches;
    for (auto _ : state) {
        const LaunchResult r = launch(false);
        if (!r.ok || (intoGame && r.toGameMs <= 0)) {
            state.SkipWithError(intoGame ? "the launch failed or drew no game"
                                         : "the launch failed or drew no title");
            break;
        }
        state.SetIterationTime((intoGame ? r.toGameMs : r.toTitleMs) / 1000.0);
        launches.add(r);
    }
    for (int i = 0; i < PEAK_LAUNCHES; ++i) launches.addPeak(launch(true));
    launches.report(state, intoGame);
}

void BM_LaunchToTitle(benchmark::State& state) {
    std::string program;
    if (!findProgram(state, program)) return;
    const std::string root = makeTempDir();
    const std::string script = writeScript(
        root, "title.script", "clock " + std::to_string(SAVED_AT) + "\nexpect-scene HNYTopScene\n");
    // A first start on this device: an empty data folder, the first save included.
    int runs = 0;
    const auto launch = [&](bool measurePeak) {
        const std::string dir = root + "/run" + std::to_string(runs++);
        std::filesystem::create_directories(dir);
        return launchBuzzkin(program, script, dir, measurePeak);
    };
    timeLaunches(state, launch, false);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LaunchToTitle)
    ->ArgName("gpu_program")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_LaunchIntoGameAfter30Days(benchmark::State& state) {
    std::string program;
    if (!findProgram(state, program)) return;
    const std::string root = makeTempDir();
    const std::string saved = root + "/saved";
    std::filesystem::create_directories(saved);
    if (!runPrepareChild(saved) ||
        !std::filesystem::exists(saved + "/" + pollen::UserDefault::FILE_NAME)) {
        state.SkipWithError("no save was prepared");
        return;
    }
    const std::string script =
        writeScript(root, "game.script",
                    "clock " + std::to_string(SAVED_AT + DAYS_AWAY * 86400) +
                        "\nexpect-scene HNYTopScene\ntap-frame zav_btn_start_u.png\n");
    int runs = 0;
    const auto launch = [&](bool measurePeak) {
        const std::string dir = root + "/run" + std::to_string(runs++);
        std::filesystem::copy(saved, dir, std::filesystem::copy_options::recursive);
        return launchBuzzkin(program, script, dir, measurePeak);
    };
    timeLaunches(state, launch, true);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LaunchIntoGameAfter30Days)
    ->ArgName("gpu_program")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
