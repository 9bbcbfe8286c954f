/*
 * Checks how one scene gives way to another through a transition scene: which callbacks run and
 * when, what input gets through, and what is drawn on the way. A transition becomes the running
 * scene on the frame after replaceScene, keeps both scenes on stage while it lasts, and then asks
 * for the incoming scene, which takes over on a further frame. The tests therefore count frames
 * with care. The first fixture records scene callbacks and input; the second records drawn quads
 * to check colours and their order.
 */
#include "core/TransitionScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "core/Layer.h"
#include "core/LayerColor.h"

namespace pollen {
namespace {

using testing_support::DirectorFixture;
using testing_support::RecordingRenderer;
using Events = std::vector<std::string>;

using StageScene = testing_support::BasicStageScene<false>;

/// Claims every single touch and counts it.
class TapLayer : public Layer {
public:
    // Single-touch mode is needed for touchBegan to be called, and touches must be enabled for the
    // layer to register once on stage.
    static TapLayer* create() {
        auto* layer = createWithInit<TapLayer>();
        layer->setTouchMode(TOUCH_MODE_ONE_BY_ONE);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(Touch*) override {
        ++taps;
        return true;
    }
    int taps = 0;
};

/// Hears the Back key and counts it.
class BackLayer : public Layer {
public:
    static BackLayer* create() {
        auto* layer = createWithInit<BackLayer>();
        layer->setKeypadEnabled(true);
        return layer;
    }
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

class TransitionTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        a = StageScene::create(&events, "a");
        b = StageScene::create(&events, "b");
        tapsA = TapLayer::create();
        tapsB = TapLayer::create();
        a->addChild(tapsA);
        b->addChild(tapsB);
        // References are taken before the first frame runs, because b is not on stage and has no
        // other lasting owner yet.
        keepA = a;
        keepB = b;
        runScene(a);
        // Drops the callbacks of a's own start, so the tests see just what the transition causes.
        events.clear();
    }
    /// Frames of 1/60 s until the given time has passed.
    void run(float seconds) {
        // The margin absorbs rounding in the sum of steps. For 0.2 s, twelve steps add up to about
        // 0.2; a sum slightly below that would otherwise cause a thirteenth frame.
        for (float t = 0.f; t < seconds - 1e-4f; t += 1.f / 60.f) frame();
    }

    Events events;
    StageScene* a = nullptr;
    StageScene* b = nullptr;
    TapLayer* tapsA = nullptr;
    TapLayer* tapsB = nullptr;
    // Both outlive the stage: b waits past the pool's clearing, a is read after it leaves.
    RefPtr<StageScene> keepA, keepB;
};

// --- Scene swap --------------------------------------------------------------------------------

TEST_F(TransitionTest, CrossFadeSwapsTheScenesAtTheEndInTheUsualOrder) {
    TransitionScene* t = TransitionCrossFade::create(0.2f, b);
    ASSERT_NE(t, nullptr);
    director()->replaceScene(t);
    frame();
    EXPECT_EQ(director()->getRunningScene(), t);
    EXPECT_TRUE(director()->isInTransition());
    // At the start a has merely begun to leave and b has entered, so both are on stage; a:exit and
    // b:enterDone wait for the end.
    EXPECT_EQ(events, (Events{"a:exitStart", "b:enter"}));
    EXPECT_TRUE(a->isRunning());

    run(0.2f);
    frame();  // the change asked for at the end takes effect on the next frame
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(events, (Events{"a:exitStart", "b:enter", "a:exit", "b:enterDone"}));
    EXPECT_TRUE(b->isRunning());
}

// Taps at the start and about half way must reach neither scene. The tap after the swap shows that
// b's layer does work, so the earlier silence was due to the transition.
TEST_F(TransitionTest, NoSceneTakesTouchesWhileTheTransitionRuns) {
    director()->replaceScene(TransitionFade::create(0.2f, b));
    frame();
    tap(10, 10);
    run(0.1f);
    tap(10, 10);
    EXPECT_EQ(tapsA->taps, 0);
    EXPECT_EQ(tapsB->taps, 0);

    // Together with the 0.1 s above this passes the 0.2 s duration and leaves frames for the final
    // swap.
    run(0.2f);
    ASSERT_EQ(director()->getRunningScene(), b);
    tap(10, 10);
    EXPECT_EQ(tapsA->taps, 0);
    EXPECT_EQ(tapsB->taps, 1);
}

TEST_F(TransitionTest, NoSceneHearsTheBackKeyWhileTheTransitionRuns) {
    auto* backA = BackLayer::create();
    auto* backB = BackLayer::create();
    a->addChild(backA);
    b->addChild(backB);
    director()->replaceScene(TransitionCrossFade::create(0.2f, b));
    frame();
    run(0.1f);
    // False means that no layer took the key, although both scenes are on stage and both have a
    // listening layer.
    EXPECT_FALSE(director()->getKeypadDispatcher()->dispatchKeyBack());
    EXPECT_EQ(backA->backs + backB->backs, 0);

    run(0.2f);
    ASSERT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(director()->getKeypadDispatcher()->dispatchKeyBack());
    EXPECT_EQ(backA->backs, 0);
    EXPECT_EQ(backB->backs, 1);
}

// The transition lasts 1 s and is replaced after a single frame. Both of its scenes must be
// stopped, including b, which had entered but not finished entering.
TEST_F(TransitionTest, AnotherSceneCanCutATransitionShort) {
    director()->replaceScene(TransitionCrossFade::create(1.f, b));
    frame();
    StageScene* c = StageScene::create(&events, "c");
    director()->replaceScene(c);
    frame();
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(keepB->isRunning());
    EXPECT_TRUE(c->isRunning());
}

TEST_F(TransitionTest, ATransitionNeedsAnIncomingSceneThatIsNotRunning) {
    testing_support::LogCapture logs;
    EXPECT_EQ(TransitionCrossFade::create(0.2f, nullptr), nullptr);
    EXPECT_EQ(TransitionCrossFade::create(0.2f, a), nullptr);
    // One line for each refused create: the null scene and the scene already running.
    EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(TransitionTest, ASecondTransitionWaitsForTheFirstToEnd) {
    director()->replaceScene(TransitionCrossFade::create(0.2f, b));
    frame();
    // Starts capturing after the first transition is under way, so the message found belongs to
    // the second request.
    testing_support::LogCapture logs;
    // Held here so that c can still be asked whether it runs after the refused transition has let
    // go of it.
    RefPtr<Scene> c(Scene::create());
    director()->replaceScene(TransitionCrossFade::create(0.2f, c.get()));
    EXPECT_TRUE(logs.contains("already running"));
    run(0.3f);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(c->isRunning());
}

// --- Drawing -----------------------------------------------------------------------------------

class TransitionDrawTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        director()->setRenderer(&renderer);
        a = Scene::create();
        a->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        b = Scene::create();
        // Alpha 200 makes the incoming colour distinct from a full one, so a transition that
        // altered its opacity would be noticed.
        b->addChild(LayerColor::create(Color4B(0, 0, 255, 200)));
        keepB = b;
        runScene(a);
    }
    RecordingRenderer renderer;
    RefPtr<Scene> keepB;
    Scene* a = nullptr;
    Scene* b = nullptr;
};

TEST_F(TransitionDrawTest, CrossFadeDrawsTheOutgoingSceneFadingOverTheIncoming) {
    director()->replaceScene(TransitionCrossFade::create(1.f, b));
    // A frame of zero length brings the transition on stage without using up its time, so the next
    // step lands exactly on 0.5 of 1 s.
    frame(0.f);
    frame(0.5f);
    ASSERT_EQ(renderer.quads.size(), 2u);
    EXPECT_EQ(renderer.quads[0].color, Color4B(0, 0, 255, 200));
    EXPECT_EQ(renderer.quads[1].color.r, 255);
    // Half of 255 is 127.5, so either rounding is accepted. The outgoing scene comes second
    // because it is drawn over the incoming one.
    EXPECT_NEAR(renderer.quads[1].color.a, 128, 1);
}

// The colour covers fully at 0.5 s. At 0.25 s it is half way up, alpha 128 over the outgoing red;
// at 0.75 s it is half way down, alpha 128 over the incoming blue.
TEST_F(TransitionDrawTest, FadeGoesThroughTheColourHalfWay) {
    director()->replaceScene(TransitionFade::create(1.f, b, Color3B(255, 255, 255)));
    frame(0.f);
    frame(0.25f);
    ASSERT_EQ(renderer.quads.size(), 2u);
    EXPECT_EQ(renderer.quads[0].color.r, 255);  // still the outgoing red
    EXPECT_EQ(renderer.quads[0].color.b, 0);
    EXPECT_EQ(renderer.quads[1].color, Color4B(255, 255, 255, 128));
    frame(0.5f);
    ASSERT_EQ(renderer.quads.size(), 2u);
    EXPECT_EQ(renderer.quads[0].color, Color4B(0, 0, 255, 200));  // the incoming blue
    EXPECT_EQ(renderer.quads[1].color, Color4B(255, 255, 255, 128));
    // Corner 3 is the top right one; its position shows that the colour quad reaches the far
    // corner of the view.
    const Vec2 topRight = renderer.quads[1].corners[3].position;
    EXPECT_EQ(topRight, Vec2(320, 480));
}

}  // namespace
}  // namespace pollen
