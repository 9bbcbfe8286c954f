/*
 * Runs the director through whole frames and checks what scenes, layers and dispatchers see of
 * them. A scene request only waits until the next frame applies it, so the tests call frame()
 * between asking and checking. Stage scenes and back-key layers write into one shared events list,
 * and comparing that list checks both which calls came and their order. The fixture resets the
 * shared director before and after each test, so no scene or setting is meant to carry over.
 */
#include "core/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "core/GLView.h"
#include "core/KeypadDispatcher.h"
#include "core/Layer.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/TouchDispatcher.h"

namespace pollen {
namespace {

using testing_support::DirectorFixture;
using Events = std::vector<std::string>;

/// Cleanups are part of the order a scene change is checked against.
using StageScene = testing_support::BasicStageScene<true>;

class DirectorTest : public DirectorFixture {
protected:
    // Scenes hold a pointer to this list. The director is reset in TearDown, while the list still
    // exists, so a scene ended there can still write to it.
    Events events;
};

// --- Scene changes -----------------------------------------------------------------------------

TEST_F(DirectorTest, RunWithSceneStartsTheSceneOnTheFirstFrame) {
    StageScene* a = StageScene::create(&events, "a");
    director()->runWithScene(a);
    // The request alone puts nothing on stage; the scene enters during the frame below.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(events, (Events{"a:enter", "a:enterDone"}));
}

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheStartOfTheNextFrame) {
    StageScene* a = StageScene::create(&events, "a");
    runScene(a);
    // The schedule is there to be cut off: any tick after the change would show that the old scene
    // was not cleaned up.
    a->schedule(POLLEN_SCHEDULE_SELECTOR(StageScene::tick));
    StageScene* b = StageScene::create(&events, "b");
    events.clear();

    director()->replaceScene(b);
    // Until the next frame the old scene stays on stage and gets no exit calls, so code that runs
    // after replaceScene in the same frame still works on a live scene.
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(director()->isSendCleanupToScene());

    // The director gives up the old scene during the frame. This reference keeps it alive so that
    // its counters can be read afterwards.
    RefPtr<StageScene> keepA(a);
    frame();
    EXPECT_EQ(director()->getRunningScene(), b);
    // The old scene leaves completely, cleanup included, before the new one enters.
    EXPECT_EQ(events, (Events{"a:exitStart", "a:exit", "a:cleanup", "b:enter", "b:enterDone"}));
    // The replaced scene was cleaned up: its schedule ran in no frame after the change.
    EXPECT_EQ(keepA->ticks, 0);
    EXPECT_FALSE(keepA->isRunning());
}

TEST_F(DirectorTest, TheLastReplacementOfAFrameWins) {
    runScene();
    StageScene* b = StageScene::create(&events, "b");
    StageScene* c = StageScene::create(&events, "c");
    director()->replaceScene(b);
    director()->replaceScene(c);
    frame();
    EXPECT_EQ(director()->getRunningScene(), c);
    // Scene b gets no calls at all, not even an exit. The first scene is a plain Scene that logs
    // nothing, so the list holds just c's two calls.
    EXPECT_EQ(events, (Events{"c:enter", "c:enterDone"}));
}

TEST_F(DirectorTest, BadSceneRequestsAreLoggedAndIgnored) {
    testing_support::LogCapture logs;
    Scene* a = runScene();
    director()->replaceScene(nullptr);
    director()->replaceScene(a);
    director()->runWithScene(nullptr);
    frame();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    // One line at least for each of the three requests: a null replacement, the running scene
    // replacing itself, and a null first scene.
    EXPECT_GE(logs.lines().size(), 3u);
}

// --- Frames ------------------------------------------------------------------------------------

TEST_F(DirectorTest, StoppedAnimationFreezesSchedulesAndFrames) {
    StageScene* a = StageScene::create(nullptr, "a");
    runScene(a);
    a->schedule(POLLEN_SCHEDULE_SELECTOR(StageScene::tick));
    frame(0.5f);
    const unsigned int framesBefore = director()->getTotalFrames();
    const int ticksBefore = a->ticks;

    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    // Offers 50 seconds of frame time that must not reach the schedule, neither now nor in one
    // lump after the restart.
    for (int i = 0; i < 5; ++i) frame(10.f);
    EXPECT_EQ(a->ticks, ticksBefore);
    EXPECT_EQ(director()->getTotalFrames(), framesBefore);

    director()->startAnimation();
    frame(0.25f);
    EXPECT_EQ(a->ticks, ticksBefore + 1);
    // 0.5 from before the stop plus 0.25 after it; the 50 seconds in between are lost.
    EXPECT_FLOAT_EQ(a->ticked, 0.75f);
}

TEST_F(DirectorTest, AFrameDrawsTheRunningSceneThroughTheRenderer) {
    testing_support::RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    runScene();
    frame();
    // An empty scene has nothing to draw, so the frame passes through the renderer without a quad.
    EXPECT_TRUE(renderer.quads.empty());
    EXPECT_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(DirectorTest, AutoreleasedObjectsGoAtTheEndOfTheFrame) {
    runScene();
    Node* loose = Node::create();
    RefPtr<Node> watcher(loose);
    // One reference belongs to the autorelease pool, one to the watcher. The frame drains the pool
    // and leaves the watcher's.
    EXPECT_EQ(loose->getReferenceCount(), 2u);
    frame();
    EXPECT_EQ(loose->getReferenceCount(), 1u);
}

// --- Sizes and coordinates ---------------------------------------------------------------------

TEST_F(DirectorTest, WinSizeIsTheDesignSizeAndPixelsFollowTheScaleFactor) {
    view.setFrameSize(640.f, 960.f);
    view.setDesignResolutionSize(320.f, 480.f, RESOLUTION_POLICY_SHOW_ALL);
    director()->setContentScaleFactor(2.f);
    EXPECT_EQ(director()->getWinSize(), Size(320.f, 480.f));
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(640.f, 960.f));
    EXPECT_EQ(director()->getVisibleSize(), Size(320.f, 480.f));
    // The input is in frame pixels with y down, the result in design points with y up. The frame
    // is twice the design size, so (100, 200) becomes (50, 100), and flipping y gives 480 - 100 =
    // 380.
    const Vec2 p = director()->convertToGL(Vec2(100.f, 200.f));
    EXPECT_FLOAT_EQ(p.x, 50.f);
    EXPECT_FLOAT_EQ(p.y, 380.f);
    const Vec2 back = director()->convertToUI(p);
    EXPECT_FLOAT_EQ(back.x, 100.f);
    EXPECT_FLOAT_EQ(back.y, 200.f);
}

TEST_F(DirectorTest, ScenesAndLayersTakeTheWindowSize) {
    view.setFrameSize(640.f, 1136.f);
    view.setDesignResolutionSize(320.f, 568.f, RESOLUTION_POLICY_EXACT_FIT);
    EXPECT_EQ(Scene::create()->getContentSize(), Size(320.f, 568.f));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(320.f, 568.f));
}

// --- Reset -------------------------------------------------------------------------------------

TEST_F(DirectorTest, ResetEndsTheSceneAndStartsFresh) {
    StageScene* a = StageScene::create(&events, "a");
    runScene(a);
    RefPtr<StageScene> keep(a);
    a->schedule(POLLEN_SCHEDULE_SELECTOR(StageScene::tick));
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    a->addChild(layer);
    // Leaves the director stopped and with a scene change waiting, so that reset has both to undo.
    director()->stopAnimation();
    director()->replaceScene(Scene::create());
    events.clear();

    director()->reset();
    // The running scene is taken down in the same order as in a replacement, and the waiting scene
    // never enters.
    EXPECT_EQ(events, (Events{"a:exitStart", "a:exit", "a:cleanup"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_FALSE(director()->getTouchDispatcher()->hasStandardDelegate(layer));
    EXPECT_FALSE(director()->getKeypadDispatcher()->hasDelegate(layer));
    EXPECT_TRUE(director()->isAnimating());
    // The view is let go as well, so the frames below run without one.
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);

    // Nothing pending survives: the next frames run no scene and no old schedule.
    frame();
    frame();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(keep->ticks, 0);
    director()->reset();
}

// --- Back key ----------------------------------------------------------------------------------

class BackLayer : public Layer {
public:
    static BackLayer* create(Events* events, const char* name) {
        auto* layer = createWithInit<BackLayer>();
        layer->m_events = events;
        layer->m_name = name;
        return layer;
    }
    void keyBackClicked() override {
        m_events->push_back(m_name);
        // The name is recorded first, so a press shows up even when the callback changes the
        // stage. Calling an empty std::function would throw, hence the check.
        if (onBack) onBack();
    }
    std::function<void()> onBack;

private:
    // Points to the test's list and is used without a null check, so create must be given a real
    // one.
    Events* m_events = nullptr;
    std::string m_name;
};

TEST_F(DirectorTest, BackKeyReachesEveryEnabledLayerOnStageInOrderOfArrival) {
    Scene* scene = runScene();
    BackLayer* title = BackLayer::create(&events, "title");
    BackLayer* deaf = BackLayer::create(&events, "deaf");
    BackLayer* bar = BackLayer::create(&events, "bar");
    title->setKeypadEnabled(true);
    bar->setKeypadEnabled(true);
    scene->addChild(title);
    scene->addChild(deaf);
    scene->addChild(bar);
    KeypadDispatcher* keypad = director()->getKeypadDispatcher();

    EXPECT_TRUE(keypad->dispatchKeyBack());
    EXPECT_EQ(events, (Events{"title", "bar"}));

    events.clear();
    // Leaving the stage is enough to stop the key, though the layer's keypad flag was not turned
    // off.
    title->removeFromParent();
    EXPECT_TRUE(keypad->dispatchKeyBack());
    EXPECT_EQ(events, (Events{"bar"}));

    events.clear();
    bar->setKeypadEnabled(false);
    // False says that no layer took the key, which a caller can use to handle it elsewhere.
    EXPECT_FALSE(keypad->dispatchKeyBack());
    EXPECT_TRUE(events.empty());
}

TEST_F(DirectorTest, BackKeyHandlersMayChangeTheStage) {
    Scene* scene = runScene();
    BackLayer* first = BackLayer::create(&events, "first");
    BackLayer* second = BackLayer::create(&events, "second");
    first->setKeypadEnabled(true);
    second->setKeypadEnabled(true);
    scene->addChild(first);
    scene->addChild(second);
    BackLayer* added = BackLayer::create(&events, "added");
    added->setKeypadEnabled(true);
    // The first handler closes the second and opens another; neither hears this press.
    first->onBack = [&] {
        second->removeFromParent();
        scene->addChild(added);
    };
    director()->getKeypadDispatcher()->dispatchKeyBack();
    EXPECT_EQ(events, (Events{"first"}));
    // The callback is for one press only; run again, it would remove and add the same layers a
    // second time.
    first->onBack = nullptr;
    events.clear();
    director()->getKeypadDispatcher()->dispatchKeyBack();
    EXPECT_EQ(events, (Events{"first", "added"}));
}

}  // namespace
}  // namespace pollen
