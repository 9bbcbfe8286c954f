#pragma once
// A running stage per test on top of GameTestFixture for the dialogs, overlays and
// announcement layers: the game's own atlases, fonts and skeletons, recorded sounds, a 1:1
// window with touches in design points, and frames driven with the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/HNYSoundManager.h"
#include "GameTestFixture.h"
#include "Scenes/HNYGameScene.h"
#include "Scenes/HNYMsgLayer.h"
#include "Scenes/HNYNewLayer.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "core/AudioEngine.h"
#include "core/BMFontConfiguration.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "core/SkeletonData.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

class DialogFixture : public GameTestFixture {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        m_view.setFrameSize(320.f, 480.f);
        m_view.setDesignResolutionSize(320.f, 480.f, pollen::RESOLUTION_POLICY_EXACT_FIT);
        pollen::Director::getInstance()->setOpenGLView(&m_view);

        pollen::FileUtils* files = pollen::FileUtils::getInstance();
        m_savedRoot = files->getResourceRoot();
        m_savedResolutions = files->getSearchResolutionsOrder();
        const std::filesystem::path root =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Resources";
        files->setResourceRoot(root.string());
        files->setSearchResolutionsOrder({"sd"});
        for (const char* atlas : {"zav_parts_1", "game_parts_1", "game_parts_2", "other_parts_1"}) {
            pollen::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                std::string(atlas) + ".plist", std::string(atlas) + ".png");
        }
        pollen::AudioEngine::getInstance()->setBackend(&m_audio);
    }

    void TearDown() override {
        HNYGameScene::clearSharedInstance();
        pollen::Director::getInstance()->reset();
        pollen::AutoreleasePool::getInstance()->clear();
        pollen::AudioEngine::getInstance()->setBackend(nullptr);
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        pollen::BMFontConfiguration::purgeCache();
        pollen::SkeletonData::purgeCache();
        pollen::TextureCache::getInstance()->removeAllTextures();
        pollen::FileUtils::getInstance()->setResourceRoot(m_savedRoot);
        pollen::FileUtils::getInstance()->setSearchResolutionsOrder(m_savedResolutions);
        pollen::Director::getInstance()->setOpenGLView(nullptr);
        GameTestFixture::TearDown();
    }

    /// A plain running scene to put nodes on.
    pollen::Scene* startStage() {
        pollen::Scene* scene = pollen::Scene::create();
        pollen::Director::getInstance()->runWithScene(scene);
        pollen::Director::getInstance()->mainLoop(0.f);
        return scene;
    }

    /// The shared game scene, running. No daily gift and no tutorial get in the way: today's
    /// login is already counted and the tutorial was offered.
    HNYGameScene* startGameScene() {
        HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
        common->updateLoginTime();
        common->setTutorialType(1);
        HNYGameScene* scene = HNYGameScene::createSharedInstance();
        pollen::Director::getInstance()->runWithScene(scene);
        pollen::Director::getInstance()->mainLoop(0.f);
        return scene;
    }
    HNYMsgLayer* msgLayer() const { return HNYGameScene::sharedInstance()->getMsgLayer(); }
    HNYNewLayer* newLayer() const { return HNYGameScene::sharedInstance()->getNewBeeLayer(); }

    /// Frames at 60 fps with the wall clock moving along.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) frame();
    }
    void frame(double dt = kFrame) {
        m_clock.advance(dt);
        pollen::Director::getInstance()->mainLoop(static_cast<float>(dt));
    }

    // Single touch phases in design points; each runs one frame.
    void touchDown(const pollen::Vec2& p) { send(&pollen::GLView::handleTouchesBegin, p); }
    void touchUp(const pollen::Vec2& p) { send(&pollen::GLView::handleTouchesEnd, p); }
    void tap(const pollen::Vec2& p) {
        touchDown(p);
        touchUp(p);
    }
    /// The centre of a node in design points.
    static pollen::Vec2 centreOf(const pollen::Node* node) {
        const pollen::Size size = node->getContentSize();
        return node->convertToWorldSpace(pollen::Vec2(size.width * 0.5f, size.height * 0.5f));
    }

    /// How often the sound effect with this id has been played.
    int countEffect(int id) const {
        std::string file;
        for (const auto& effect : HNYSoundManager::sharedInstance()->getEffectList()) {
            if (effect->getId() == id) file = effect->getFileName();
        }
        const auto played = m_audio.getPlayedEffects();
        return static_cast<int>(std::count(played.begin(), played.end(), file));
    }

    pollen::RecordingAudioBackend m_audio;
    pollen::GLView m_view;

private:
    using TouchHandler = void (pollen::GLView::*)(int, const int*, const float*, const float*);
    void send(TouchHandler handler, const pollen::Vec2& point) {
        const int id = 0;
        const pollen::Vec2 p = m_view.designToFrame(point);
        (m_view.*handler)(1, &id, &p.x, &p.y);
        frame();
    }

    std::string m_savedRoot;
    std::vector<std::string> m_savedResolutions;
};
