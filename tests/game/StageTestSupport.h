#pragma once
// A fresh director and a node on stage (StageFixture), so a layer's actions run when frames are
// stepped: atlas frames on a plain texture, the game's own atlases and fonts on demand, a tall
// screen, a few drawn frames, and the log lines that tell of a missing resource.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/BMFontConfiguration.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "core/SpriteFrame.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"
#include "core/TextureCache.h"

class StageFixture : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        m_stage = pollen::Node::create();
        m_stage->retain();
        m_stage->onEnter();
    }
    void TearDown() override {
        m_stage->onExit();
        m_stage->cleanup();
        m_stage->release();
        pollen::AutoreleasePool::getInstance()->clear();
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        if (m_restoreFiles) {
            pollen::FileUtils::getInstance()->setResourceRoot(m_savedRoot);
            pollen::FileUtils::getInstance()->setSearchResolutionsOrder(m_savedResolutions);
        }
        pollen::BMFontConfiguration::purgeCache();
        pollen::TextureCache::getInstance()->removeAllTextures();
        pollen::Director::getInstance()->setOpenGLView(nullptr);
        pollen::Director::getInstance()->reset();
        GameTestFixture::TearDown();
    }

    /// Registers atlas frames of one size on a small white texture.
    static void addFrames(std::initializer_list<const char*> names, float width, float height) {
        pollen::Texture2D* texture =
            pollen::Texture2D::createWithPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
        for (const char* name : names) {
            pollen::SpriteFrameCache::getInstance()->addSpriteFrame(
                pollen::SpriteFrame::createWithPixels(texture,
                                                      pollen::Rect(0.f, 0.f, width, height)),
                name);
        }
    }

    /// The game's own atlases and fonts (small pictures), as the phone loads them.
    void useGameResources() {
        m_savedRoot = pollen::FileUtils::getInstance()->getResourceRoot();
        m_savedResolutions = pollen::FileUtils::getInstance()->getSearchResolutionsOrder();
        m_restoreFiles = true;
        const std::filesystem::path root =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Resources";
        pollen::FileUtils::getInstance()->setResourceRoot(root.string());
        pollen::FileUtils::getInstance()->setSearchResolutionsOrder({"sd"});
        for (const char* atlas : {"zav_parts_1", "game_parts_1", "game_parts_2", "other_parts_1"}) {
            pollen::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                std::string(atlas) + ".plist", std::string(atlas) + ".png");
        }
    }

    /// Runs a few drawn frames of a scene holding `layer`.
    static void runDrawn(pollen::Node* layer, int frames) {
        pollen::SoftwareRenderer renderer(pollen::Size(320.f, 480.f), 1.f);
        pollen::Director* director = pollen::Director::getInstance();
        director->setRenderer(&renderer);
        pollen::Scene* scene = pollen::Scene::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        for (int i = 0; i < frames; ++i) director->mainLoop(1.f / 60.f);
        director->setRenderer(nullptr);
    }

    /// Log lines that tell of a missing picture, frame, font or glyph.
    int missingResourceLines() const {
        int n = 0;
        for (const std::string& line : m_log) {
            if (line.find("missing") != std::string::npos ||
                line.find("no picture") != std::string::npos ||
                line.find("joined the batch") != std::string::npos) {
                ADD_FAILURE() << line;
                ++n;
            }
        }
        return n;
    }

    /// A 320 × 568 window, the tall phone design.
    void useTallScreen() {
        m_view = std::make_unique<pollen::GLView>();
        m_view->setFrameSize(640.f, 1136.f);
        m_view->setDesignResolutionSize(320.f, 568.f, pollen::RESOLUTION_POLICY_SHOW_ALL);
        pollen::Director::getInstance()->setOpenGLView(m_view.get());
    }

    pollen::Node* m_stage = nullptr;
    bool m_restoreFiles = false;
    std::string m_savedRoot;
    std::vector<std::string> m_savedResolutions;
    std::unique_ptr<pollen::GLView> m_view;
};
