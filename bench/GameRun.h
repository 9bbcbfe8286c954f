#pragma once
/// The game launched headless as the desktop host does it, for benchmarks: the application
/// object, then the game scene of a returning player with a full nest, and restored buzzkins
/// spread over their life cycle. Header-only: each benchmark file is an executable of its own.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/support/GameReset.h"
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
#include "backend/headless/RecordingAudioBackend.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/AudioEngine.h"
#include "core/Backend.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "core/UserDefault.h"

namespace bench {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
/// Long trips, so the spread of life-cycle stages holds for the whole run.
constexpr int TRIP_SECONDS = 6 * 3600;

/// The skies the benchmarks play under. The clock is pinned to one day, so a figure never
/// depends on the hour it was taken at:
///   day      12:00, the day sky alone;
///   evening  17:30, the evening sky with the night's faded in by half, and the evening tint
///            (a translucent quad over the whole screen);
///   night    22:00, the night sky and the night tint.
enum class Sky { DAY = 0, EVENING = 1, NIGHT = 2 };
/// The local time zone the game reads its hour in.
constexpr const char* TIME_ZONE = "Asia/Tokyo";
/// 2026-06-15 00:00 in TIME_ZONE.
constexpr int64_t PINNED_DAY = 1781449200;

inline int64_t pinnedSeconds(int hour, int minute) {
    return PINNED_DAY + hour * 3600 + minute * 60;
}

inline int64_t skySeconds(Sky sky) {
    switch (sky) {
        case Sky::EVENING:
            return pinnedSeconds(17, 30);
        case Sky::NIGHT:
            return pinnedSeconds(22, 0);
        case Sky::DAY:
            break;
    }
    return pinnedSeconds(12, 0);
}

inline const char* skyName(Sky sky) {
    switch (sky) {
        case Sky::EVENING:
            return "evening";
        case Sky::NIGHT:
            return "night";
        case Sky::DAY:
            break;
    }
    return "day";
}

/// Sets the process's time zone, so the pinned seconds mean the same local hour everywhere.
inline void pinTimeZone() {
    setenv("TZ", TIME_ZONE, 1);
    tzset();
}

/// The repository's Resources folder, found from this file's place in it.
std::string resourceDir() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources").string();
}

/// The game's managers, device bridge and observers, dropped so that the next run in this
/// process starts from a fresh launch.
inline void purgeGameSingletons() {
    HNYGameScene::clearSharedInstance();
    purgeGameManagers();
}

/// The application launched headless as the desktop host does it, then the game scene.
class GameRun {
public:
    /// The clock starts at `startSeconds` (see Sky; the day sky unless told). `storeVfs`: the
    /// SQLite VFS the store opens its file through (empty: the default).
    explicit GameRun(int64_t startSeconds = skySeconds(Sky::DAY),
                     const std::string& storeVfs = std::string())
        : m_clock(pollen::TimeValue{startSeconds, 0}) {
        pinTimeZone();
        char pattern[] = "/var/tmp/buzzkin-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        m_dataDir = dir ? dir : "/var/tmp";
        pollen::setLogToStdout(false);
        m_logSink = pollen::addLogSink([this](const std::string& line) {
            if (line.find("保存") != std::string::npos) ++m_saveLines;
        });
        // The whole set at once: installing services one by one would have the next install
        // put back the system clock and drop the audio backend.
        pollen::BackendServices services;
        services.audio = &m_audio;
        services.offscreen = &pollen::SoftwareRenderer::createOffscreen;
        services.clock = &m_clock;
        pollen::Backend::install(services);
        pollen::Random::getInstance()->seed(7);
        auto* files = pollen::FileUtils::getInstance();
        files->setResourceRoot(resourceDir());
        files->setWritablePath(m_dataDir);
        pollen::UserDefault::getInstance()->open(
            files->getWritablePath() + pollen::UserDefault::FILE_NAME, storeVfs);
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
        purgeGameSingletons();
        pollen::UserDefault::getInstance()->close();
        pollen::Director::getInstance()->setOpenGLView(nullptr);
        pollen::AutoreleasePool::getInstance()->clear();
        pollen::Backend::uninstall();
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
    const std::string& dataDir() const { return m_dataDir; }
    /// The wall clock moves; no frame runs.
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

}  // namespace bench
