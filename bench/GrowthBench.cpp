// How the frame and the save grow with the size of the game: frame cost against extra nodes on
// the scene and against the number of buzzkins (more than the nest's 20 rooms hold: the ones
// without a room live only in the field), save cost against the length of the raising list
// (seven stored keys per buzzkin). Each series runs ×1, ×10 and ×100 and is fitted to O(N);
// the time per item (sec_per_n) staying flat or falling along a series means the cost grows no
// faster than linearly.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
#include "core/SkeletonData.h"
#include "core/UserDefault.h"

#include "Data/BeeDataEntity.h"
#include "Data/TreasureDataEntity.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
/// Long trips, so the spread of life-cycle stages holds for the whole run.
constexpr int TRIP_SECONDS = 6 * 3600;

/// The repository's Resources folder, found from this file's place in it.
std::string resourceDir() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources").string();
}

/// The application launched headless as the desktop host does it, then the game scene.
class GameRun {
public:
    GameRun() : m_clock(pollen::SystemClock().now()) {
        char pattern[] = "/var/tmp/buzzkin-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        m_dataDir = dir ? dir : "/var/tmp";
        pollen::setLogToStdout(false);
        m_logSink = pollen::addLogSink([this](const std::string& line) {
            if (line.find("保存") != std::string::npos) ++m_saveLines;
        });
        pollen::Clock::install(&m_clock);
        pollen::Random::getInstance()->seed(7);
        auto* files = pollen::FileUtils::getInstance();
        files->setResourceRoot(resourceDir());
        files->setWritablePath(m_dataDir);
        pollen::UserDefault::getInstance()->open(files->getWritablePath() +
                                                 pollen::UserDefault::FILE_NAME);
        pollen::AudioEngine::getInstance()->setBackend(&m_audio);
        pollen::HeadlessBackend::install();
        m_view.setFrameSize(320.f, 480.f);
        pollen::Director::getInstance()->setOpenGLView(&m_view);
        m_app = std::make_unique<AppDelegate>();
        m_app->run();
        frame();

        // A returning player: no daily gift dialog, no tutorial, a full nest.
        HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
        common->updateLoginTime();
        common->setTutorialType(1);
        common->setNestLevel(6);
        common->setRoom(HNYGameMainLayer::ROOM_COUNT);
        HNYGameManager::sharedInstance()->getMoneyEt()->addMoney(1000000);

        HNYGameScene* scene = HNYGameScene::createSharedInstance();
        pollen::Director::getInstance()->replaceScene(scene);
        for (int i = 0; i < 30; ++i) frame();
        scene->getMainLayer()->updateNest();
    }

    ~GameRun() {
        HNYGameScene::clearSharedInstance();
        pollen::Director::getInstance()->reset();
        m_app.reset();
        HNYGameManager::purgeSharedInstance();
        HNYSoundManager::purgeSharedInstance();
        MsgManager::purgeSharedInstance();
        BeeDataManager::purgeSharedInstance();
        TreasureDataManager::purgeSharedInstance();
        ShopDataManager::purgeSharedInstance();
        DiaUseDataManager::purgeSharedInstance();
        DiaBuyDataManager::purgeSharedInstance();
        OsUtils::setSharedUtils(nullptr);
        pollen::NotificationCenter::getInstance()->clear();
        pollen::UserDefault::getInstance()->close();
        pollen::AudioEngine::getInstance()->setBackend(nullptr);
        pollen::Director::getInstance()->setOpenGLView(nullptr);
        pollen::AutoreleasePool::getInstance()->clear();
        pollen::Clock::install(nullptr);
        pollen::removeLogSink(m_logSink);
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }

    HNYGameScene* scene() const { return HNYGameScene::sharedInstance(); }

    /// `count` buzzkins whose ages spread from just born to back and waiting, as the home
    /// field places restored ones.
    void addBees(int count) {
        HNYGameMainLayer* main = scene()->getMainLayer();
        const pollen::TimeValue now = m_clock.now();
        for (int i = 0; i < count; ++i) {
            const int64_t age = static_cast<int64_t>(TRIP_SECONDS * 1.1 * i / count) + 1;
            auto* record =
                BeeCreateEntity::create(1 + i % 36, {now.seconds - age, 0}, TRIP_SECONDS);
            record->setIsTimeUpdate(true);
            BeeDataManager::sharedInstance()->addCreateEntity(record);
            main->createBee(record);
        }
    }

    void frame() {
        m_clock.advance(FRAME_SECONDS);
        pollen::Director::getInstance()->mainLoop(static_cast<float>(FRAME_SECONDS));
    }

    int saveLines() const { return m_saveLines; }
    /// The wall clock jumps; no frame runs.
    void advance(double seconds) { m_clock.advance(seconds); }

    /// How many buzzkins are in stages 1-2 (growing), 3-6 (out) and 7-8 (back).
    void stageCounts(benchmark::State& state) const {
        int growing = 0, out = 0, back = 0;
        for (const auto& bee : scene()->getMainLayer()->getBees()) {
            const int s = bee->getState();
            if (s <= BEE_STATE_GROW_CHILD)
                ++growing;
            else if (s <= BEE_STATE_COLLECTING_OUT)
                ++out;
            else
                ++back;
        }
        state.counters["bees_growing"] = growing;
        state.counters["bees_out"] = out;
        state.counters["bees_back"] = back;
    }

private:
    pollen::VirtualClock m_clock;
    pollen::RecordingAudioBackend m_audio;
    pollen::GLView m_view;
    std::unique_ptr<AppDelegate> m_app;
    std::string m_dataDir;
    int m_logSink = 0;
    int m_saveLines = 0;
};

int countNodes(const pollen::Node* node) {
    int n = 1;
    for (const pollen::Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

/// Time per item per iteration: flat or falling along a series means no worse than linear.
benchmark::Counter perItem(double n) {
    return benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// Frame without drawing with the scene's node count (20 buzzkins) multiplied by `range(0)`:
/// the extra nodes hang in groups of ten under one node on the scene.
void BM_FrameByNodes(benchmark::State& state) {
    GameRun run;
    run.addBees(20);
    const int64_t base = countNodes(run.scene());
    pollen::Node* extra = pollen::Node::create();
    run.scene()->addChild(extra, 5);
    pollen::Node* group = nullptr;
    for (int64_t i = 1; i < base * (state.range(0) - 1); ++i) {
        if (i % 10 == 1) {
            group = pollen::Node::create();
            extra->addChild(group);
            continue;
        }
        pollen::Node* leaf = pollen::Node::create();
        leaf->setPosition(static_cast<float>(i % 320), static_cast<float>(i % 480));
        leaf->setContentSize(pollen::Size(20.f, 20.f));
        group->addChild(leaf);
    }
    for (int i = 0; i < 120; ++i) run.frame();
    for (auto _ : state) run.frame();
    const int nodes = countNodes(run.scene());
    state.SetComplexityN(nodes);
    state.counters["nodes"] = nodes;
    state.counters["sec_per_n"] = perItem(nodes);
}
BENCHMARK(BM_FrameByNodes)
    ->ArgName("times")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

/// Frame without drawing with `range(0)` buzzkins spread over their life cycle.
void BM_FrameByBuzzkins(benchmark::State& state) {
    GameRun run;
    run.addBees(static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) run.frame();
    for (auto _ : state) run.frame();
    state.SetComplexityN(state.range(0));
    state.counters["nodes"] = countNodes(run.scene());
    state.counters["sec_per_n"] = perItem(static_cast<double>(state.range(0)));
    run.stageCounts(state);
}
BENCHMARK(BM_FrameByBuzzkins)
    ->ArgName("buzzkins")
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

/// saveAllData with `range(0)` raising records after a minute of play; `goodCopy` false puts
/// off the store's last-good-copy refresh to show the save's own growth.
void saveByRecords(benchmark::State& state, bool goodCopy) {
    GameRun run;
    if (!goodCopy) pollen::UserDefault::getInstance()->setGoodCopyInterval(1 << 30, 1 << 30);
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    auto& records = BeeDataManager::sharedInstance()->getCreateList();
    const pollen::TimeValue now = pollen::Clock::current()->now();
    for (int64_t i = static_cast<int64_t>(records.size()); i < state.range(0); ++i) {
        BeeDataManager::sharedInstance()->addCreateEntity(
            BeeCreateEntity::create(1 + static_cast<int>(i % 36), {now.seconds - i, 0}, 3600));
    }
    manager->saveAllData();
    int step = 0;
    for (auto _ : state) {
        manager->getMoneyEt()->addMoney(37);
        manager->getCommonEt()->addExp(5);
        BeeCreateEntity* tapped = records[static_cast<size_t>(step++) % records.size()].get();
        tapped->setTouchCnt(tapped->getTouchCnt() + 1);
        if (BeeDataEntity* species = BeeDataManager::sharedInstance()->getDataAtId(1)) {
            species->setCount(species->getCount() + 1);
            species->setIsUpdated(true);
        }
        run.advance(60.0);
        manager->saveAllData();
    }
    state.SetComplexityN(state.range(0));
    state.counters["sec_per_n"] = perItem(static_cast<double>(state.range(0)));
    state.counters["stored_keys"] =
        static_cast<double>(pollen::UserDefault::getInstance()->getAllEntries().size());
}

void BM_SaveByRaisingRecords(benchmark::State& state) {
    saveByRecords(state, true);
}
BENCHMARK(BM_SaveByRaisingRecords)
    ->ArgName("records")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_SaveByRaisingRecordsNoGoodCopy(benchmark::State& state) {
    saveByRecords(state, false);
}
BENCHMARK(BM_SaveByRaisingRecordsNoGoodCopy)
    ->ArgName("records")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
