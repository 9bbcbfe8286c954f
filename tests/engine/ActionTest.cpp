/*
 * Drives the action classes through a real Director, Scheduler and node tree, and checks
 * positions, scales, callbacks and reference counts after exact numbers of frames. The fixture
 * puts one node on a stage; a test hands that node an action, steps frames, then reads the node
 * back or compares the marks that callbacks left with their frame numbers. Two parameterised
 * suites sample curves at quarter progress, while the remaining tests cover composites, the
 * bookkeeping of running actions and callbacks that change the tree during a step. Since the start
 * frame adds no time, an action of d seconds ends in frame 1 + d / 0.25, so 0.5 s ends in frame 3.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "core/Action.h"
#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scheduler.h"

namespace pollen {
namespace {

using testing_support::LogCapture;

// Node that reports its own destruction through a flag owned by the test. The flag is a local of
// the test body and is gone before TearDown runs, so the node has to die inside the test.
class Tracked : public Node {
public:
    static Tracked* create(bool* destroyed) {
        auto* node = createWithInit<Tracked>();
        node->m_destroyed = destroyed;
        return node;
    }
    // The flag is attached only after createWithInit has returned, so a node that dies before that
    // point still holds null here.
    ~Tracked() override {
        if (m_destroyed) *m_destroyed = true;
    }
    // Takes the node as a parameter because it is called through a CallFuncN selector. It drops
    // the parent's reference while the action that called it is still being stepped.
    void leave(Node* self) { self->removeFromParentAndCleanup(true); }

private:
    bool* m_destroyed = nullptr;
};

/// A running stage with one node on it; frames of 0.25 s, numbered from 1. The first frame
/// of an action applies its start value (progress 0).
class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from a fresh Director, so scheduler state from an earlier test cannot shift the
        // frame counts.
        Director::getInstance()->reset();
        stage = Node::create();
        // The stage has no parent to hold it, and frame() empties the autorelease pool. Without
        // this reference the stage would be gone after the first frame; node is kept alive by
        // being its child.
        stage->retain();
        // Called by hand, since no scene is run here that would bring the stage to life. TearDown
        // pairs it with onExit.
        stage->onEnter();
        node = Node::create();
        stage->addChild(node);
    }
    // Leaves and cleans up the tree while the Director still exists, gives back the reference
    // taken in SetUp, then empties the pool of objects created since the last frame. The reset
    // comes last because the earlier steps may still need the Director's services.
    void TearDown() override {
        stage->onExit();
        stage->cleanup();
        stage->release();
        AutoreleasePool::getInstance()->clear();
        Director::getInstance()->reset();
    }
    void frame(float dt = 0.25f) {
        // Counted before the update, so a callback that fires during the update records the number
        // of the frame it runs in.
        ++frameIndex;
        Director::getInstance()->getScheduler()->update(dt);
        // Emptied after the update, so objects autoreleased during a step live until the step is
        // over. Tests that expect a node to be destroyed, or a reference count to fall, rely on
        // this happening before frame() returns.
        AutoreleasePool::getInstance()->clear();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Returns an instant action that appends its name and the current frame, such as "moved@3".
    // The frame number is read when the callback fires, not when the action is made. The lambda
    // holds the fixture pointer, so the action must not run after the test.
    CallFunc* mark(const std::string& name) {
        return CallFunc::create(
            [this, name] { marks.push_back(name + "@" + std::to_string(frameIndex)); });
    }

    Node* stage = nullptr;
    Node* node = nullptr;
    int frameIndex = 0;
    std::vector<std::string> marks;
};

// --- Interval actions at sample points ---------------------------------------------------

struct IntervalCase {
    // Becomes part of the test name, so it must be unique within the suite and made of characters
    // that GoogleTest accepts in names.
    const char* name;
    std::function<void(Node*)> setUp;
    // A factory rather than a finished action: the table is built when the tests are registered,
    // before any fixture exists, and each test needs an action of its own that is made after
    // SetUp.
    std::function<Action*()> make;
    std::function<float(const Node*)> measure;
    float expected[5];  ///< at progress 0, 0.25, 0.5, 0.75, 1
};

// ActionFixture derives from plain testing::Test, so the parameter access has to come from
// WithParamInterface.
class IntervalActions : public ActionFixture, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalActions, FollowTheirCurveAndEnd) {
    const IntervalCase& c = GetParam();
    c.setUp(node);
    node->runAction(c.make());
    // Five frames reach 0, 0.25, 0.5, 0.75 and 1, because the first one adds no time. This holds
    // only for actions that last exactly one second, as those in the table do.
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_NEAR(c.measure(node), c.expected[i], 1e-3f) << "at progress " << i * 0.25f;
    }
    // The action must leave the manager in the same frame in which it reaches progress 1, not one
    // frame later.
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // One more frame shows that the final value stays once nothing drives the node.
    frame();
    EXPECT_NEAR(c.measure(node), c.expected[4], 1e-3f);
}

float posX(const Node* n) {
    return n->getPositionX();
}
float posY(const Node* n) {
    return n->getPositionY();
}
float scaleX(const Node* n) {
    return n->getScaleX();
}
float scaleY(const Node* n) {
    return n->getScaleY();
}
float opacity(const Node* n) {
    return n->getOpacity();
}
float rotation(const Node* n) {
    return n->getRotation();
}
// A start away from zero tells absolute from relative moves: MoveTo 100 ends at 100, while MoveBy
// -40 ends at -20.
void at20(Node* n) {
    n->setPosition(20.f, 0.f);
}
void nothing(Node*) {}

// A hop follows height * 4 * f * (1 - f), so 8 high at f = 0.25 gives 6. With two hops of 10 and a
// rise of 20, progress 0.25 is the top of the first hop, 5 + 10 = 15, and progress 0.5 is the
// landing between them, 10. Fades drop the fraction: 255 * 0.25 = 63.75 is expected as 63.
// RotateTo from 10 to 350 turns by -20 instead of +340, so it ends at -10 and not at 350.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntervalActions,
    ::testing::Values(IntervalCase{"MoveTo",
                                   at20,
                                   [] { return MoveTo::create(1.f, Vec2(100.f, 40.f)); },
                                   posX,
                                   {20, 40, 60, 80, 100}},
                      IntervalCase{"MoveBy",
                                   at20,
                                   [] { return MoveBy::create(1.f, Vec2(-40.f, 0.f)); },
                                   posX,
                                   {20, 10, 0, -10, -20}},
                      IntervalCase{"JumpByHops",
                                   nothing,
                                   [] { return JumpBy::create(1.f, Vec2(100.f, 0.f), 8.f, 1); },
                                   posY,
                                   {0, 6, 8, 6, 0}},
                      IntervalCase{"JumpToTwoHops",
                                   nothing,
                                   [] { return JumpTo::create(1.f, Vec2(100.f, 20.f), 10.f, 2); },
                                   posY,
                                   {0, 15, 10, 25, 20}},
                      IntervalCase{"ScaleToUniform",
                                   nothing,
                                   [] { return ScaleTo::create(1.f, 3.f); },
                                   scaleY,
                                   {1, 1.5f, 2, 2.5f, 3}},
                      IntervalCase{"ScaleToX",
                                   nothing,
                                   [] { return ScaleTo::create(1.f, 2.f, 0.f); },
                                   scaleX,
                                   {1, 1.25f, 1.5f, 1.75f, 2}},
                      IntervalCase{"ScaleToY",
                                   nothing,
                                   [] { return ScaleTo::create(1.f, 2.f, 0.f); },
                                   scaleY,
                                   {1, .75f, .5f, .25f, 0}},
                      IntervalCase{"ScaleBy",
                                   [](Node* n) { n->setScale(1.5f); },
                                   [] { return ScaleBy::create(1.f, 2.f); },
                                   scaleX,
                                   {1.5f, 1.875f, 2.25f, 2.625f, 3}},
                      IntervalCase{"FadeTo",
                                   nothing,
                                   [] { return FadeTo::create(1.f, 55); },
                                   opacity,
                                   {255, 205, 155, 105, 55}},
                      IntervalCase{"FadeIn",
                                   [](Node* n) { n->setOpacity(0); },
                                   [] { return FadeIn::create(1.f); },
                                   opacity,
                                   {0, 63, 127, 191, 255}},
                      IntervalCase{"FadeOut",
                                   nothing,
                                   [] { return FadeOut::create(1.f); },
                                   opacity,
                                   {255, 191, 127, 63, 0}},
                      IntervalCase{"RotateBy",
                                   [](Node* n) { n->setRotation(10.f); },
                                   [] { return RotateBy::create(1.f, 90.f); },
                                   rotation,
                                   {10, 32.5f, 55, 77.5f, 100}},
                      IntervalCase{"RotateToTakesTheShortWay",
                                   [](Node* n) { n->setRotation(10.f); },
                                   [] { return RotateTo::create(1.f, 350.f); },
                                   rotation,
                                   {10, 5, 0, -5, -10}}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return info.param.name; });

// --- Eases -------------------------------------------------------------------------------

struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    // The ends are left out because every curve here has to start at 0 and finish at 1, which the
    // test checks itself.
    float expected[3];  ///< curve at 0.25, 0.5, 0.75
};

class Eases : public ActionFixture, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Eases, BendTheProgressOfTheInnerAction) {
    const EaseCase& c = GetParam();
    // A distance of 1000 magnifies the curve, so the tolerance of 0.05 stands for 0.00005 of
    // progress.
    node->runAction(c.wrap(MoveBy::create(1.f, Vec2(1000.f, 0.f))));
    frame();
    // The exponential curve needs its ends handled exactly: 2^(10 * (0 - 1)) is about 0.00098,
    // which would put the node at 0.98 and fail here. ExponentialOut has the same gap at progress
    // 1.
    EXPECT_NEAR(node->getPositionX(), 0.f, 0.05f);
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_NEAR(node->getPositionX(), 1000.f * c.expected[i], 0.05f)
            << "at progress " << (i + 1) * 0.25f;
    }
    frame();
    EXPECT_NEAR(node->getPositionX(), 1000.f, 0.05f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Eases,
    ::testing::Values(EaseCase{"SineIn",
                               [](ActionInterval* a) { return EaseSineIn::create(a); },
                               {.07612f, .29289f, .61732f}},
                      EaseCase{"SineOut",
                               [](ActionInterval* a) { return EaseSineOut::create(a); },
                               {.38268f, .70711f, .92388f}},
                      EaseCase{"SineInOut",
                               [](ActionInterval* a) { return EaseSineInOut::create(a); },
                               {.14645f, .5f, .85355f}},
                      EaseCase{"ExponentialIn",
                               [](ActionInterval* a) { return EaseExponentialIn::create(a); },
                               {.0055243f, .03125f, .176777f}},
                      EaseCase{"ExponentialOut",
                               [](ActionInterval* a) { return EaseExponentialOut::create(a); },
                               {.823223f, .96875f, .994476f}},
                      EaseCase{"BackIn",
                               [](ActionInterval* a) { return EaseBackIn::create(a); },
                               {-.064137f, -.0876975f, .182590f}},
                      EaseCase{"BackOutOvershoots",
                               [](ActionInterval* a) { return EaseBackOut::create(a); },
                               {.817410f, 1.0876975f, 1.064137f}},
                      EaseCase{"InRate2",
                               [](ActionInterval* a) { return EaseIn::create(a, 2.f); },
                               {.0625f, .25f, .5625f}},
                      EaseCase{"OutRate2IsRoot",
                               [](ActionInterval* a) { return EaseOut::create(a, 2.f); },
                               {.5f, .707107f, .866025f}},
                      EaseCase{"InOutRate2",
                               [](ActionInterval* a) { return EaseInOut::create(a, 2.f); },
                               {.125f, .5f, .875f}}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return info.param.name; });

// --- Composites --------------------------------------------------------------------------

TEST_F(ActionFixture, SequenceRunsEachStepWhenTheOneBeforeEnds) {
    node->runAction(Sequence::create(mark("start"), MoveBy::create(0.5f, Vec2(10.f, 0.f)),
                                     mark("moved"), DelayTime::create(0.5f), mark("end")));
    // Frame 4 is 0.75 s in: the move ended at 0.5 s in frame 3, and the delay lasts until 1.0 s,
    // which is frame 5. Instant actions take no time, so "moved" shares its frame with the end of
    // the move.
    frames(4);
    EXPECT_EQ(marks, std::vector<std::string>({"start@1", "moved@3"}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frame();
    EXPECT_EQ(marks, std::vector<std::string>({"start@1", "moved@3", "end@5"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, SequenceRunsAgainWithItsActionsInitialisedAgain) {
    // Held by RefPtr because the pool is emptied every frame and the manager lets go of a finished
    // sequence, while the test uses all three objects again afterwards.
    RefPtr<MoveTo> move = MoveTo::create(0.5f, Vec2(10.f, 0.f));
    RefPtr<DelayTime> pause = DelayTime::create(0.25f);
    RefPtr<Sequence> sequence = Sequence::create(move.get(), pause.get(), mark("end"));
    node->runAction(sequence.get());
    frames(4);
    EXPECT_EQ(marks, std::vector<std::string>({"end@4"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // Once more, longer and elsewhere: it times itself as a sequence built afresh would.
    move->init(0.75f, Vec2(40.f, 20.f));
    pause->init(0.5f);
    // Both parts got new durations behind the sequence's back, so its total has to be worked out
    // again: 0.75 + 0.5 = 1.25 s.
    sequence->refreshDuration();
    EXPECT_FLOAT_EQ(sequence->getDuration(), 1.25f);
    node->runAction(sequence.get());
    // Frame 5 is the new start frame and frame 6 is 0.25 s into a move of 0.75 s. A third of the
    // way from (10, 0) to (40, 20) is (20, 6.67), which also shows that the second run starts from
    // where the node is now.
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 6.6666665f);
    // The sequence ends 1.25 s after its start in frame 5, so the mark falls in frame 10.
    frames(4);
    EXPECT_EQ(marks, std::vector<std::string>({"end@4", "end@10"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// The null is skipped and logged, and the actions after it still run. It does not end the list.
TEST_F(ActionFixture, SequenceFromAListLeavesOutNulls) {
    LogCapture logs;
    node->runAction(Sequence::create({mark("a"), nullptr, mark("b")}));
    frame();
    EXPECT_EQ(marks, std::vector<std::string>({"a@1", "b@1"}));
    EXPECT_TRUE(logs.contains("null action"));
}

TEST_F(ActionFixture, SpawnRunsTogetherForTheLongestDuration) {
    node->runAction(Spawn::create(MoveBy::create(1.f, Vec2(100.f, 0.f)), ScaleTo::create(0.5f, 2.f),
                                  mark("now")));
    // At 0.5 s the scale is finished while the move is halfway. The spawn must stay registered
    // until the longest member ends in frame 5, and the shorter ones must neither move on nor fire
    // again.
    frames(3);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
    frame();
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frame();
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(marks, std::vector<std::string>({"now@1"}));
}

TEST_F(ActionFixture, RepeatRunsItsActionTheGivenTimes) {
    node->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.5f, Vec2(10.f, 0.f)), mark("lap")), 3));
    // Rounds end at 0.5, 1.0 and 1.5 s, which are frames 3, 5 and 7. The eighth frame would expose
    // a fourth round.
    frames(8);
    EXPECT_EQ(marks, std::vector<std::string>({"lap@3", "lap@5", "lap@7"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, RepeatCatchesUpInOneLongFrame) {
    node->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.5f, Vec2(10.f, 0.f)), mark("lap")), 3));
    // Uses up the start frame, so the whole of the next delta counts as running time.
    frame(0.f);
    // Ten seconds cover all three rounds of 0.5 s at once. Each round still has to run to its end,
    // or laps and distance would be lost.
    frame(10.f);
    EXPECT_EQ(marks.size(), 3u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
}

TEST_F(ActionFixture, AHugeRepeatInOneFrameRunsOnlyItsLastRounds) {
    // All rounds together last 50,000 s, so the frame of 1,000,000 s below finishes the repeat.
    // Only 1000 callbacks may run in it, which bounds the work of one frame, and the action must
    // still count as done.
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.5f), mark("lap")), 100000));
    frame(0.f);
    frame(1e6f);
    EXPECT_EQ(marks.size(), 1000u);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Each round lasts 1 s and returns to where it began, so the position depends only on the time
// into the current round. After 2.25 s there are two laps and 0.25 s left over, halfway through
// the first move: x = 5.
TEST_F(ActionFixture, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    node->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10.f, 0.f)),
                                                           MoveBy::create(0.5f, Vec2(-10.f, 0.f)),
                                                           mark("lap"))));
    frame(0.f);
    frame(2.25f);
    EXPECT_EQ(marks.size(), 2u);
    EXPECT_NEAR(node->getPositionX(), 5.f, 1e-3f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // 400 frames add 100 s, one lap per second, giving 2 + 100 = 102. Dropping the leftover 0.25 s
    // of a round would show up in such counts.
    frames(400);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_EQ(marks.size(), 102u);
}

TEST_F(ActionFixture, RepeatForeverGetsOverAnEndlessFrame) {
    LogCapture logs;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), mark("lap"))));
    frame(0.f);
    // This delta holds two billion rounds of 0.5 s. The action may run about a thousand of them,
    // then has to give up the rest and log that it is behind.
    frame(1e9f);
    EXPECT_LE(marks.size(), 1001u);
    EXPECT_TRUE(logs.contains("behind"));
    marks.clear();
    // Wherever in a round the catching up stopped, another 0.5 s passes exactly one round end.
    // More laps here would mean that old time is still being worked off.
    frames(2);  // normal frames again: one lap per 0.5 s
    EXPECT_EQ(marks.size(), 1u);
}

// The rate scales each frame's delta, not the time already run. Three frames at rate 1 give 0.5 of
// 2 s, x = 25. Two frames at rate 2 add 1 s, x = 75, with no jump at the change, and one more
// frame adds the last 0.5 s.
TEST_F(ActionFixture, SpeedRateMayChangeWhileRunning) {
    auto* speed = Speed::create(MoveBy::create(2.f, Vec2(100.f, 0.f)), 1.f);
    node->runAction(speed);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.f);
    speed->setSpeed(2.f);
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75.f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frame();
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, ReversedSequenceRunsBackwards) {
    node->setPosition(10.f, 0.f);
    node->setScale(2.f);
    auto* forward =
        Sequence::create(MoveBy::create(0.5f, Vec2(10.f, 0.f)), ScaleBy::create(0.5f, 2.f));
    // Reversing swaps the order as well as each step: first the scale by 1/2, from 2 to 1, then
    // the move by -10. After three frames only the scale is done, so x is still 10.
    node->runAction(forward->reverse());
    frames(3);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
}

TEST_F(ActionFixture, AbsoluteActionsHaveNoReverse) {
    LogCapture logs;
    EXPECT_EQ(MoveTo::create(1.f, Vec2())->reverse(), nullptr);
    // One step without a reverse makes the whole sequence irreversible; a shortened sequence would
    // not lead back to the start.
    EXPECT_EQ(Sequence::create(MoveBy::create(1.f, Vec2()), MoveTo::create(1.f, Vec2()))->reverse(),
              nullptr);
    EXPECT_TRUE(logs.contains("MoveTo"));
}

// --- The action manager ------------------------------------------------------------------

TEST_F(ActionFixture, ActionsAreFoundAndStoppedByTag) {
    // Raw pointers are enough here: no frame runs in this test, so the pool keeps both actions
    // alive even after they are stopped.
    Action* first = MoveBy::create(1.f, Vec2(1.f, 0.f));
    Action* second = RotateBy::create(1.f, 10.f);
    first->setTag(1);
    second->setTag(2);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(2), second);
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    node->stopActionByTag(1);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    node->stopAction(second);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, FinishedActionsAreStoppedAndLetGo) {
    RefPtr<Action> move(MoveBy::create(0.25f, Vec2(1.f, 0.f)));
    node->runAction(move.get());
    EXPECT_EQ(move->getReferenceCount(), 3u);  // pool, manager, test
    // The action ends in the second frame: the manager lets go of it and the pool has been
    // emptied, so only the test's reference remains. The target is cleared on stopping, while the
    // original target can still be asked for.
    frames(2);
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(move->getOriginalTarget(), node);
    EXPECT_EQ(move->getReferenceCount(), 1u);
}

TEST_F(ActionFixture, RunningTheSameActionTwiceIsRefused) {
    LogCapture logs;
    Action* move = MoveBy::create(1.f, Vec2(4.f, 0.f));
    node->runAction(move);
    // The second call must leave the first run alone. Registering the action twice would step it
    // twice per frame.
    node->runAction(move);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_TRUE(logs.contains("already runs"));
}

TEST_F(ActionFixture, PausedNodesKeepTheirProgress) {
    node->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));
    frames(2);
    node->pauseSchedulerAndActions();
    // The three paused frames must not count as elapsed time either: after resuming, one frame
    // moves the node from 25 to 50, not further.
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.f);
    node->resumeSchedulerAndActions();
    frame();
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
}

// --- Changing the tree from callbacks ----------------------------------------------------

TEST_F(ActionFixture, RemoveSelfDestroysTheNodeAfterItsStep) {
    bool destroyed = false;
    Tracked* bee = Tracked::create(&destroyed);
    stage->addChild(bee);
    bee->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(5.f, 0.f)), RemoveSelf::create()));
    frame();
    // Frame 1 only starts the move, so RemoveSelf is not reached before frame 2. By then the pool
    // has let go of the node and the stage holds it.
    EXPECT_FALSE(destroyed);
    frame();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(stage->getChildrenCount(), 1u);
}

TEST_F(ActionFixture, ACallbackMayRemoveItsNodeAndStillUseIt) {
    bool destroyed = false;
    Tracked* bee = Tracked::create(&destroyed);
    stage->addChild(bee);
    // Captures the raw pointer, which stays good only while the current step lasts. Removal drops
    // the stage's reference, and the node has to be kept alive until the step returns. "after" is
    // instant and falls in the same step, so it still fires, and the node is destroyed by the end
    // of that frame.
    bee->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([bee] {
                                        bee->removeFromParentAndCleanup(true);
                                        bee->setPositionX(7.f);  // still alive for this step
                                    }),
                                    mark("after")));
    frames(2);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(marks, std::vector<std::string>({"after@2"}));
}

TEST_F(ActionFixture, ASelectorCallbackMayRemoveItsNode) {
    bool destroyed = false;
    Tracked* bee = Tracked::create(&destroyed);
    stage->addChild(bee);
    bee->runAction(CallFuncN::create(bee, POLLEN_CALLFUNCN_SELECTOR(Tracked::leave)));
    frame();
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionFixture, StoppingItsOwnActionsEndsTheSequence) {
    // The callback stops the very sequence that is running it. "never" would be due in frame 2, so
    // three frames are enough to show that the rest was dropped.
    node->runAction(Sequence::create(CallFunc::create([this] { node->stopAllActions(); }),
                                     DelayTime::create(0.25f), mark("never")));
    frames(3);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, ACallbackMayRemoveAnotherNodeWithRunningActions) {
    bool destroyed = false;
    Tracked* other = Tracked::create(&destroyed);
    stage->addChild(other);
    // Fires in frame 1, while the manager is in the middle of stepping, and removes an entry other
    // than the current one. The mark of the removed node would be due in frame 2 and must not
    // appear.
    node->runAction(CallFunc::create([this, other] { stage->removeChild(other, true); }));
    other->runAction(Sequence::create(DelayTime::create(0.25f), mark("other")));
    frames(3);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(marks.empty());
}

TEST_F(ActionFixture, ACallbackMayStartTheNextAction) {
    node->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] {
                                         // Adds an action to the node whose actions are being
                                         // stepped at that moment, so the manager's list grows
                                         // during the walk.
                                         node->runAction(MoveBy::create(0.5f, Vec2(10.f, 0.f)));
                                     })));
    frames(2);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // Reaching 10 after only two more frames means that the new move took its start step within
    // frame 2. Frames 3 and 4 then supply its 0.5 s.
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, BadArgumentsGiveNullAndALogLine) {
    LogCapture logs;
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1.f), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr, nullptr), nullptr);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    auto* move = MoveBy::create(-1.f, Vec2(1.f, 0.f));
    // A negative duration is raised to zero and logged, so unlike the calls above this one still
    // gives an action.
    EXPECT_EQ(move->getDuration(), 0.f);
    // One line for each of the five refused calls and one for the duration.
    EXPECT_GE(logs.lines().size(), 6u);
}

}  // namespace
}  // namespace pollen
