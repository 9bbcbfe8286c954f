#pragma once
// A fresh director per test: a 320 x 480 view at 1:1, touches given in design points; a scene
// that logs its stage calls, a log capture and a renderer that keeps its quads.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/Renderer.h"
#include "core/Scene.h"

namespace pollen {
namespace testing_support {

class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        view.setFrameSize(320.f, 480.f);
        view.setDesignResolutionSize(320.f, 480.f, RESOLUTION_POLICY_EXACT_FIT);
        director()->setOpenGLView(&view);
    }
    void TearDown() override { director()->reset(); }

    static Director* director() { return Director::getInstance(); }
    static void frame(float dt = 1.f / 60.f) { director()->mainLoop(dt); }

    /// Runs a new empty scene (or the given one) and lets it take the stage.
    Scene* runScene(Scene* scene = nullptr) {
        if (!scene) scene = Scene::create();
        director()->runWithScene(scene);
        frame(0.f);
        return scene;
    }

    void touchDown(float x, float y, int id = 0) { send(&GLView::handleTouchesBegin, x, y, id); }
    void touchMove(float x, float y, int id = 0) { send(&GLView::handleTouchesMove, x, y, id); }
    void touchUp(float x, float y, int id = 0) { send(&GLView::handleTouchesEnd, x, y, id); }
    void touchCancel(float x, float y, int id = 0) { send(&GLView::handleTouchesCancel, x, y, id); }
    void tap(float x, float y) {
        touchDown(x, y);
        touchUp(x, y);
    }

    GLView view;

private:
    using TouchHandler = void (GLView::*)(int, const int*, const float*, const float*);
    void send(TouchHandler handler, float x, float y, int id) {
        const Vec2 p = view.designToFrame(Vec2(x, y));
        (view.*handler)(1, &id, &p.x, &p.y);
    }
};

/// Logs its stage calls as "name:call" into a list (none without one): enter, enterDone,
/// exitStart, exit, and cleanup too where LogsCleanup. Adds up the time its tick is given.
template <bool LogsCleanup>
class BasicStageScene : public Scene {
public:
    using Events = std::vector<std::string>;

    static BasicStageScene* create(Events* events, const char* name) {
        auto* scene = createWithInit<BasicStageScene>();
        scene->m_events = events;
        scene->m_name = name;
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        record("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        record("enterDone");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        record("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        record("exit");
    }
    void cleanup() override {
        Scene::cleanup();
        if (LogsCleanup) record("cleanup");
    }
    void tick(float dt) {
        ticked += dt;
        ++ticks;
    }
    float ticked = 0.f;
    int ticks = 0;

private:
    void record(const char* what) {
        if (m_events) m_events->push_back(m_name + ":" + what);
    }
    Events* m_events = nullptr;
    std::string m_name;
};

/// Keeps the quads it is given.
class RecordingRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override { quads.clear(); }
    void endFrame() override {}
    void drawQuad(const Texture2D*, const Quad& quad) override { quads.push_back(quad); }
    void pushScissor(const Rect&) override {}
    void popScissor() override {}
    Rect currentScissor() const override { return Rect(0.f, 0.f, 1e6f, 1e6f); }
    std::vector<Quad> quads;
};

}  // namespace testing_support
}  // namespace pollen
