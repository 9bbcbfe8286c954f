// The fixed-step loop of real-time front ends: how real time becomes steps, and how queued input
// is delivered between them (one input that needs a frame per step, the lifecycle's rules).
#include "core/FixedStepLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "core/KeypadDispatcher.h"
#include "core/Touch.h"
#include "core/TouchDelegate.h"
#include "core/TouchDispatcher.h"

namespace pollen {
namespace {

// --- Pacing ---------------------------------------------------------------------------------

struct PacingCase {
    const char* what;
    std::vector<double> elapsed;  ///< real seconds handed in, one call each
    std::vector<int> due;         ///< steps due after each call
};

// A loop carries its unpaid remainder from call to call, so each case starts with a new one. Three
// frames of 0.4 step pay 0, 0 and then 1, leaving 0.2. A frame of 3.5 steps pays 3 and the next
// half step completes the fourth. Five seconds pay only the cap of 15, and the single step after
// them pays 1, so the excess is not owed later. Negative time leaves no debt either.
TEST(FixedStepLoopPacing, RealTimeIsPaidOutInWholeStepsUpToTheCap) {
    const double step = FixedStepLoop::STEP_SECONDS;
    const PacingCase cases[] = {
        {"steady frames", {step, step, step}, {1, 1, 1}},
        {"short frames add up", {step * 0.4, step * 0.4, step * 0.4}, {0, 0, 1}},
        {"a slow frame is caught up in steps", {step * 3.5, step * 0.5}, {3, 1}},
        {"a stall is capped and the rest dropped", {5.0, step}, {15, 1}},
        {"time going backwards is nothing", {-1.0, step}, {0, 1}},
    };
    for (const PacingCase& c : cases) {
        FixedStepLoop loop;
        std::vector<int> due;
        for (double e : c.elapsed) due.push_back(loop.addRealTime(e));
        EXPECT_EQ(due, c.due) << c.what;
        // The wait stays above zero and within one step even after a capped or negative call.
        EXPECT_GT(loop.getSecondsToNextStep(), 0.0) << c.what;
        EXPECT_LE(loop.getSecondsToNextStep(), step) << c.what;
    }
}

// --- Delivery -------------------------------------------------------------------------------

class Events : public TargetedTouchDelegate, public KeypadDelegate {
public:
    bool touchBegan(Touch* t) override { return note("began", t); }
    void touchMoved(Touch* t) override { note("moved", t); }
    void touchEnded(Touch* t) override { note("ended", t); }
    void touchCancelled(Touch* t) override { note("cancelled", t); }
    void keyBackClicked() override { log.push_back("back"); }

    // Returns true so that touchBegan can log and accept the touch in one expression. %g drops
    // trailing zeros, hence "10 20" beside "12.5 22" in the expected strings.
    bool note(const char* what, Touch* t) {
        const Vec2 p = t->getLocation();
        log.push_back(stringFormat("%s %g %g", what, p.x, p.y));
        return true;
    }
    // Touch, key and loop callbacks share this one list, so comparing it also checks their order
    // relative to each other.
    std::vector<std::string> log;
};

class FixedStepLoopTest : public testing_support::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // A frame count that shows in the view's own coordinates: design points are halved.
        view.setFrameSize(640.f, 960.f);
        // The scale is 2 on both axes. A post at (10, 20) mistaken for frame pixels would arrive
        // as (5, 470), so a lost conversion shows up in the log.
        view.setDesignResolutionSize(320.f, 480.f, RESOLUTION_POLICY_EXACT_FIT);
        runScene();
        director()->getTouchDispatcher()->addTargetedDelegate(&events, 0, true);
        director()->getKeypadDispatcher()->addDelegate(&events);
        loop.setView(&view);
        loop.onFrame = [this](double dt) {
            events.log.push_back("frame");
            EXPECT_DOUBLE_EQ(dt, FixedStepLoop::STEP_SECONDS);
        };
        loop.onBackground = [this] { events.log.push_back("background"); };
        loop.onForeground = [this] { events.log.push_back("foreground"); };
        loop.onInput = [this](const FrameInput&) { ++inputs; };
    }
    void TearDown() override {
        // The dispatchers hold the address of a fixture member, which must be withdrawn before the
        // fixture is destroyed.
        director()->getTouchDispatcher()->removeTargetedDelegate(&events);
        director()->getKeypadDispatcher()->removeDelegate(&events);
        DirectorFixture::TearDown();
    }

    void post(FrameInputKind kind, float x = 0.f, float y = 0.f) { loop.post({kind, Vec2(x, y)}); }
    /// Runs steps until the queue is empty (and `extra` more), returning what happened.
    std::vector<std::string> drain(int extra = 0) {
        // The guard turns a queue that never empties into a failed comparison instead of a hang.
        for (int guard = 0; guard < 50 && loop.getQueuedCount() > 0; ++guard) loop.step();
        for (int i = 0; i < extra; ++i) loop.step();
        std::vector<std::string> out;
        // Swapping empties the log, so the next drain reports only what happened since this one.
        out.swap(events.log);
        return out;
    }

    Events events;
    FixedStepLoop loop;
    int inputs = 0;
};

TEST_F(FixedStepLoopTest, EachInputThatNeedsAFrameGetsOneOfItsOwnInDesignPoints) {
    post(FRAME_INPUT_KIND_TOUCH_BEGIN, 10.f, 20.f);
    post(FRAME_INPUT_KIND_TOUCH_MOVE, 12.5f, 22.f);
    post(FRAME_INPUT_KIND_TOUCH_END, 15.f, 24.f);
    post(FRAME_INPUT_KIND_BACK);
    EXPECT_EQ(drain(), (std::vector<std::string>{"began 10 20", "frame", "moved 12.5 22", "frame",
                                                 "ended 15 24", "frame", "back", "frame"}));
    EXPECT_EQ(inputs, 4);
}

TEST_F(FixedStepLoopTest, TheFrontEndsOwnDeliveryTakesTheStepAndInputWaits) {
    // The hook answers true twice and false from the third step on.
    int held = 2;
    loop.onBeforeStep = [&] { return held-- > 0; };
    post(FRAME_INPUT_KIND_BACK);
    loop.step();
    loop.step();
    EXPECT_EQ(events.log, (std::vector<std::string>{"frame", "frame"}));
    // The log was only read above, not emptied, so the first two frames here are the held steps.
    // The back key comes with the third.
    EXPECT_EQ(drain(), (std::vector<std::string>{"frame", "frame", "back", "frame"}));
}

// Five inputs produce just two frames: a dropped input uses up no step. The second begin does not
// move the finger either, as the cancel still reports (5, 5).
TEST_F(FixedStepLoopTest, TouchesOutOfOrderAreDropped) {
    post(FRAME_INPUT_KIND_TOUCH_MOVE, 1.f, 1.f);  // no finger down
    post(FRAME_INPUT_KIND_TOUCH_END, 1.f, 1.f);
    post(FRAME_INPUT_KIND_TOUCH_BEGIN, 5.f, 5.f);
    post(FRAME_INPUT_KIND_TOUCH_BEGIN, 6.f, 6.f);     // already down
    post(FRAME_INPUT_KIND_TOUCH_CANCEL, 99.f, 99.f);  // where the finger was, whatever it says
    EXPECT_EQ(drain(), (std::vector<std::string>{"began 5 5", "frame", "cancelled 5 5", "frame"}));
}

// Going to the background with a finger down first cancels the touch at its last position, with a
// frame of its own, and only then reports the background. The begin and the back key posted
// afterwards are discarded, not saved for the return, and the two extra steps add no frame.
TEST_F(FixedStepLoopTest, TheBackgroundCancelsTheTouchRunsNoFrameAndHearsOnlyTheReturn) {
    post(FRAME_INPUT_KIND_TOUCH_BEGIN, 30.f, 40.f);
    post(FRAME_INPUT_KIND_TOUCH_MOVE, 31.f, 41.f);
    post(FRAME_INPUT_KIND_BACKGROUND);
    post(FRAME_INPUT_KIND_BACKGROUND);  // a repeat
    post(FRAME_INPUT_KIND_TOUCH_BEGIN, 1.f, 1.f);
    post(FRAME_INPUT_KIND_BACK);
    EXPECT_EQ(drain(2), (std::vector<std::string>{"began 30 40", "frame", "moved 31 41", "frame",
                                                  "cancelled 31 41", "frame", "background"}));
    EXPECT_TRUE(loop.isInBackground());
    EXPECT_FALSE(loop.step());
    post(FRAME_INPUT_KIND_FOREGROUND);
    post(FRAME_INPUT_KIND_FOREGROUND);
    // This one step consumes both foreground inputs. Had the repeat stayed queued, drain would
    // have stepped again and logged a second frame.
    EXPECT_TRUE(loop.step());
    EXPECT_EQ(drain(), (std::vector<std::string>{"foreground", "frame"}));
    EXPECT_FALSE(loop.isInBackground());
}

}  // namespace
}  // namespace pollen
