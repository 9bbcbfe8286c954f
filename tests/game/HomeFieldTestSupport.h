#pragma once
// A running game scene per test on top of GameTestFixture: a director driven frame by frame
// with the virtual clock, recorded sounds, and a stand-in skeleton file that knows every skin
// and animation the buzzkins ask for, so animation changes can be checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "GameTestFixture.h"
#include "Parts/BaseBeeSprite.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/Utils.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "core/AudioEngine.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/SkeletonData.h"

class HomeFieldFixture : public GameTestFixture {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        setScreen(320.f, 480.f);
        m_oldResourceRoot = pollen::FileUtils::getInstance()->getResourceRoot();
        const std::string resources = m_dataDir + "/res";
        std::filesystem::create_directories(resources);
        writeSkeleton(resources + "/game_buzzkin.json");
        pollen::FileUtils::getInstance()->setResourceRoot(resources);
        pollen::SkeletonData::purgeCache();
        pollen::AudioEngine::getInstance()->setBackend(&m_audio);
        // No daily gift dialog over the field and no tutorial: today's login is counted and
        // the tutorial was offered. Tests that want either ask for it.
        HNYCommonInfoEntity* record = HNYGameManager::sharedInstance()->getCommonEt();
        record->updateLoginTime();
        record->setTutorialType(1);
    }

    void TearDown() override {
        HNYGameScene::clearSharedInstance();
        pollen::Director::getInstance()->reset();
        pollen::AudioEngine::getInstance()->setBackend(nullptr);
        pollen::SkeletonData::purgeCache();
        pollen::FileUtils::getInstance()->setResourceRoot(m_oldResourceRoot);
        GameTestFixture::TearDown();
    }

    /// The window in design points (1:1); call before startScene.
    void setScreen(float width, float height) {
        m_view.setFrameSize(width, height);
        m_view.setDesignResolutionSize(width, height, pollen::RESOLUTION_POLICY_EXACT_FIT);
        pollen::Director::getInstance()->setOpenGLView(&m_view);
    }

    // Single touch phases in design points; each runs one frame.
    void touchDown(float x, float y) { send(&pollen::GLView::handleTouchesBegin, x, y); }
    void touchMove(float x, float y) { send(&pollen::GLView::handleTouchesMove, x, y); }
    void touchUp(float x, float y) { send(&pollen::GLView::handleTouchesEnd, x, y); }
    void touchCancel(float x, float y) { send(&pollen::GLView::handleTouchesCancel, x, y); }
    void tap(float x, float y) {
        touchDown(x, y);
        touchUp(x, y);
    }

    /// Creates the shared scene, runs it and lets play start (0.2 s).
    HNYGameScene* startScene() {
        HNYGameScene* scene = HNYGameScene::createSharedInstance();
        pollen::Director::getInstance()->runWithScene(scene);
        pollen::Director::getInstance()->mainLoop(0.f);
        run(0.25);
        return scene;
    }

    /// Frames at 60 fps with the wall clock moving along.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) frame(kFrame);
    }
    void frame(double dt = kFrame) {
        m_clock.advance(dt);
        pollen::Director::getInstance()->mainLoop(static_cast<float>(dt));
    }
    /// Lets the buzzkins tick once (one tick interval of frames).
    void tick() { run(BaseBeeSprite::TICK_INTERVAL + kFrame); }

    HNYGameMainLayer* mainLayer() const { return HNYGameScene::sharedInstance()->getMainLayer(); }
    HNYCommonInfoEntity* common() const { return HNYGameManager::sharedInstance()->getCommonEt(); }
    HNYMoneyInfoEntity* honey() const { return HNYGameManager::sharedInstance()->getMoneyEt(); }

    /// A raising record born `age` seconds ago (to the microsecond).
    BeeCreateEntity* makeRecord(int species, double age, int interval) {
        pollen::TimeValue now = m_clock.now();
        const int64_t total = static_cast<int64_t>(now.seconds) * 1000000 + now.microseconds -
                              static_cast<int64_t>(age * 1e6 + 0.5);
        pollen::TimeValue born{total / 1000000, static_cast<int32_t>(total % 1000000)};
        return BeeCreateEntity::create(species, born, interval);
    }

    /// Puts a buzzkin on the field as the home field does; `restored` makes its first tick a
    /// catch-up tick.
    BaseBeeSprite* addBee(int species, double age, int interval, bool restored) {
        BeeCreateEntity* record = makeRecord(species, age, interval);
        record->setIsTimeUpdate(restored);
        BeeDataManager::sharedInstance()->addCreateEntity(record);
        mainLayer()->createBee(record);
        return mainLayer()->getBees().back().get();
    }

    int countEffect(const std::string& file) const {
        const auto played = m_audio.getPlayedEffects();
        return static_cast<int>(std::count(played.begin(), played.end(), file));
    }

    static std::string animationOf(BaseBeeSprite* bee) {
        return bee->getBeeSkelton()->getCurrentAnimationName(0);
    }

    pollen::RecordingAudioBackend m_audio;
    pollen::GLView m_view;

private:
    using TouchHandler = void (pollen::GLView::*)(int, const int*, const float*, const float*);
    void send(TouchHandler handler, float x, float y) {
        const int id = 0;
        const pollen::Vec2 p = m_view.designToFrame(pollen::Vec2(x, y));
        (m_view.*handler)(1, &id, &p.x, &p.y);
        frame();
    }

    static void writeSkeleton(const std::string& path) {
        static const char* const kAnimations[] = {
            "grow_baby",      "grow_adult_01",  "grow_adult_02",     "fly_ready", "fly",
            "fly_collect_01", "fly_collect_02", "fly_collect_tired", "fly_throw", "fly_throw_tired",
            "fly_away",       "fly_away_tired", "fly_byebye",        "pr"};
        std::string json = "{\"bones\":[{\"name\":\"root\"}],\"slots\":[],\"skins\":{\"pr\":{}";
        for (int id = 1; id <= 40; ++id) {
            json += pollen::stringFormat(",\"%02d_baby\":{},\"%02d_adult\":{}", id, id);
        }
        json += "},\"animations\":{";
        bool first = true;
        for (const char* name : kAnimations) {
            json += pollen::stringFormat("%s\"%s\":{\"duration\":0.5}", first ? "" : ",", name);
            first = false;
        }
        json += "}}";
        std::ofstream(path) << json;
    }

    std::string m_oldResourceRoot;
};
