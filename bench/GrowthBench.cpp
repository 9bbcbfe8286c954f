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
#include "core/SkeletonData.h"
#include "core/UserDefault.h"

#include "Data/BeeDataEntity.h"
#include "Data/TreasureDataEntity.h"

namespace {

using bench::FRAME_SECONDS;
using bench::GameRun;
using bench::TRIP_SECONDS;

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
        // The whole save, the writer thread's part included.
        pollen::UserDefault::getInstance()->waitForWrites();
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
