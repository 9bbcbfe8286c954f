/*
 * Drives a scheduler frame by frame and checks when its timers, keyed functions and per-frame
 * updates are called. Probes note the frame number and dt of each call, and can run a hook from
 * inside the call to change the schedule while a frame is in progress. The fixture owns the
 * scheduler, the frame counter and the probes; its run method advances the counter before each
 * update, so recorded frames start at 1. Most tests use a dt of 0.25, which floats hold exactly,
 * so sums such as 4 × 0.25 reach a limit on the expected frame without rounding.
 */
#include "core/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DirectorTestSupport.h"

namespace pollen {
namespace {

using testing_support::LogCapture;

/// Records each call with the frame it came in and the dt it was given.
class Probe : public Ref, public Updatable {
public:
    struct Call {
        int frame;
        float dt;
    };
    // The frame pointer is kept, not copied, so the probe reads the current number at each call.
    // The counter must outlive the probe. The optional flag lets a test see the moment of
    // destruction.
    explicit Probe(const int* frame, bool* destroyed = nullptr)
        : m_frame(frame), m_destroyed(destroyed) {}
    ~Probe() override {
        if (m_destroyed) *m_destroyed = true;
    }
    void tick(float dt) {
        // Recorded before the hook runs, so a call still counts when its hook unschedules, pauses
        // or otherwise changes the probe.
        calls.push_back({*m_frame, dt});
        if (onTick) onTick();
    }
    void other(float dt) { otherCalls.push_back({*m_frame, dt}); }
    void update(float dt) override {
        updates.push_back({*m_frame, dt});
        if (onUpdate) onUpdate();
    }
    std::vector<int> frames() const {
        std::vector<int> out;
        for (const Call& c : calls) out.push_back(c.frame);
        return out;
    }
    std::vector<Call> calls, otherCalls, updates;
    std::function<void()> onTick, onUpdate;

private:
    const int* m_frame;
    bool* m_destroyed;
};

class SchedulerFixture : public ::testing::Test {
protected:
    // The fixture keeps the reference that new gives, so these probes stay alive until TearDown
    // even when a test unschedules them. Tests about lifetime create their probe directly instead.
    Probe* makeProbe(bool* destroyed = nullptr) {
        probes.push_back(new Probe(&frameIndex, destroyed));
        return probes.back();
    }
    void TearDown() override {
        // Unscheduling comes first, while the probes are still held here; the releases that follow
        // then give up the last references. The frame counter the probes point to is a member and
        // is still alive at this point.
        scheduler.unscheduleAll();
        for (Probe* p : probes) p->release();
    }
    /// Runs `count` frames of `dt`; frames are numbered from 1.
    void run(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            // Counted up before the update, so calls made during the first update see frame 1.
            ++frameIndex;
            scheduler.update(dt);
        }
    }

    Scheduler scheduler;
    int frameIndex = 0;
    std::vector<Probe*> probes;
};

const SEL_SCHEDULE TICK = POLLEN_SCHEDULE_SELECTOR(Probe::tick);
const SEL_SCHEDULE OTHER = POLLEN_SCHEDULE_SELECTOR(Probe::other);

// --- Timing ------------------------------------------------------------------------------

struct TimingCase {
    // The name becomes part of the gtest test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    float interval;
    // Number of calls after the first: 2 gives three calls and 0 gives one.
    unsigned int repeat;
    // Time before the first call. It replaces the first interval rather than adding to it: with a
    // delay of 1 and an interval of 0.5, calls come at 1, 1.5 and 2 seconds, which are frames 4, 6
    // and 8 at a dt of 0.25.
    float delay;
    float dt;
    int frames;
    std::vector<int> expectedFrames;
};

class SchedulerTiming : public SchedulerFixture,
                        public ::testing::WithParamInterface<TimingCase> {};

TEST_P(SchedulerTiming, FiresOnTheExpectedFrames) {
    const TimingCase& c = GetParam();
    Probe* probe = makeProbe();
    scheduler.scheduleSelector(TICK, probe, c.interval, c.repeat, c.delay, false);
    run(c.frames, c.dt);
    EXPECT_EQ(probe->frames(), c.expectedFrames);
}

constexpr unsigned int FOREVER = Scheduler::REPEAT_FOREVER;

// In the catch-up case, frame 1 brings 1.25 s, which holds two intervals of 0.5 and leaves 0.25.
// Frame 2 makes that 1.5 s, which is three intervals, hence 1, 1, 2, 2, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTiming,
    ::testing::Values(TimingCase{"EveryFrame", 0.f, FOREVER, 0.f, 0.25f, 4, {1, 2, 3, 4}},
                      TimingCase{"EveryHalfSecond", 0.5f, FOREVER, 0.f, 0.25f, 8, {2, 4, 6, 8}},
                      // A frame longer than the interval fires once per interval that passed.
                      TimingCase{
                          "LongFramesCatchUp", 0.5f, FOREVER, 0.f, 1.25f, 2, {1, 1, 2, 2, 2}},
                      TimingCase{"ThreeTimes", 0.25f, 2, 0.f, 0.25f, 10, {1, 2, 3}},
                      TimingCase{"OnceAfterDelay", 0.f, 0, 1.f, 0.25f, 10, {4}},
                      TimingCase{"DelayThenInterval", 0.5f, FOREVER, 1.f, 0.25f, 8, {4, 6, 8}},
                      TimingCase{"DelayThenEveryFrameTwice", 0.f, 1, 0.5f, 0.25f, 6, {2, 3}}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

TEST_F(SchedulerFixture, IntervalCallsGetTheIntervalAndFrameCallsTheFrameTime) {
    Probe* probe = makeProbe();
    scheduler.scheduleSelector(TICK, probe, 0.5f, FOREVER, 0.f, false);
    scheduler.scheduleSelector(OTHER, probe, 0.f, FOREVER, 0.f, false);
    // One frame of 1 s holds two intervals of 0.5, so the first timer is called twice with 0.5. An
    // interval of 0 means once per frame, with the whole frame time.
    run(1, 1.f);
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_FLOAT_EQ(probe->calls[0].dt, 0.5f);
    ASSERT_EQ(probe->otherCalls.size(), 1u);
    EXPECT_FLOAT_EQ(probe->otherCalls[0].dt, 1.f);
}

TEST_F(SchedulerFixture, ReschedulingOnlyChangesTheInterval) {
    LogCapture logs;
    Probe* probe = makeProbe();
    scheduler.scheduleSelector(TICK, probe, 1.f, FOREVER, 0.f, false);
    run(2, 0.25f);  // 0.5 s gone towards the first call
    // Repeat and delay given here are ignored; the time gone is kept.
    scheduler.scheduleSelector(TICK, probe, 0.75f, 0, 5.f, false);
    // The third frame brings the time gone to 0.75 and meets the new interval. Had the count
    // restarted, the first call would have come on frame 5.
    run(1, 0.25f);
    EXPECT_EQ(probe->frames(), std::vector<int>({3}));
    run(3, 0.25f);
    // A second call proves that the repeat of 0 was not taken over, since that would have ended
    // the timer after frame 3.
    EXPECT_EQ(probe->frames(), std::vector<int>({3, 6}));
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(SchedulerFixture, TimeScaleStretchesEveryFrame) {
    Probe* probe = makeProbe();
    scheduler.setTimeScale(2.f);
    scheduler.scheduleSelector(TICK, probe, 1.f, FOREVER, 0.f, false);
    // Each frame counts as 0.5 s, so the interval of 1 s is reached on the second.
    run(2, 0.25f);
    EXPECT_EQ(probe->frames(), std::vector<int>({2}));
}

TEST_F(SchedulerFixture, UnusableFrameTimesCountAsZero) {
    LogCapture logs;
    Probe* probe = makeProbe();
    scheduler.scheduleSelector(TICK, probe, 0.5f, FOREVER, 0.f, false);
    for (float bad :
         {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.f}) {
        // These frames still count in the numbering but add no time. Infinity would fire the timer
        // at once, NaN would spoil its stored time for good, and -1 would delay it by a second.
        run(1, bad);
    }
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_TRUE(logs.contains("not a usable time"));
    // Two good frames give exactly 0.5 s, and as they follow three bad ones the call lands on
    // frame 5.
    run(2, 0.25f);
    EXPECT_EQ(probe->frames(), std::vector<int>({5}));
}

TEST_F(SchedulerFixture, FrameTimersFireOnceOnAFrameOfZeroLength) {
    LogCapture logs;
    Probe* probe = makeProbe();
    scheduler.scheduleSelector(TICK, probe, 0.f, FOREVER, 0.f, false);
    // With an interval of 0 no amount of time has to pass, so a frame of length 0 still brings one
    // call and is not reported as an unusable time.
    run(3, 0.f);
    EXPECT_EQ(probe->frames(), std::vector<int>({1, 2, 3}));
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(SchedulerFixture, AFrameOfAnyLengthEnds) {
    LogCapture logs;
    Probe* probe = makeProbe();
    scheduler.scheduleSelector(TICK, probe, 0.001f, FOREVER, 0.f, false);
    // 1e7 / 0.001 is 1e10 intervals. Floats near 1e7 are 1 apart, so taking 0.001 away changes
    // nothing and a plain countdown loop would never finish. The number of calls per frame
    // therefore has to be capped.
    run(1, 1e7f);  // far more intervals than a float can count down
    EXPECT_LE(probe->calls.size(), 1000u);
    EXPECT_TRUE(logs.contains("behind"));
    probe->calls.clear();
    // 0.0025 holds two intervals of 0.001. More calls than that would mean that time left from the
    // huge frame had been kept.
    run(1, 0.0025f);  // back to normal: no debt is carried over
    EXPECT_EQ(probe->calls.size(), 2u);
}

// --- Changes during a frame --------------------------------------------------------------

TEST_F(SchedulerFixture, ATimerMayUnscheduleItselfAndOthers) {
    Probe* first = makeProbe();
    Probe* second = makeProbe();
    scheduler.scheduleSelector(TICK, first, 0.f, FOREVER, 0.f, false);
    scheduler.scheduleSelector(TICK, second, 0.f, FOREVER, 0.f, false);
    // Timers run in the order they were scheduled, so this hook runs before the second probe's
    // turn. Its timer must then be skipped in this same frame, not just from the next one on.
    first->onTick = [&] {
        scheduler.unscheduleSelector(TICK, first);
        scheduler.unscheduleAllForTarget(second);
    };
    run(3, 0.25f);
    EXPECT_EQ(first->frames(), std::vector<int>({1}));
    EXPECT_TRUE(second->calls.empty());
    EXPECT_FALSE(scheduler.isScheduled(TICK, first));
}

TEST_F(SchedulerFixture, WhatIsScheduledDuringAFrameStartsWithTheNext) {
    Probe* first = makeProbe();
    Probe* later = makeProbe();
    // A repeat of 0 makes this a single call, so the hook adds its three entries just once, in
    // frame 1.
    scheduler.scheduleSelector(TICK, first, 0.f, 0, 0.f, false);
    first->onTick = [&] {
        scheduler.scheduleSelector(OTHER, first, 0.f, FOREVER, 0.f, false);
        scheduler.scheduleSelector(TICK, later, 0.f, FOREVER, 0.f, false);
        scheduler.scheduleUpdateForTarget(later, 0, false);
    };
    run(2, 0.25f);
    EXPECT_EQ(first->frames(), std::vector<int>({1}));
    ASSERT_EQ(first->otherCalls.size(), 1u);
    // The new timers and the new update all have their first call in frame 2, even the one added
    // to the target that is being called.
    EXPECT_EQ(first->otherCalls[0].frame, 2);
    EXPECT_EQ(later->frames(), std::vector<int>({2}));
    ASSERT_EQ(later->updates.size(), 1u);
    EXPECT_EQ(later->updates[0].frame, 2);
}

TEST_F(SchedulerFixture, UnscheduledAndScheduledAgainInOneFrameRunsOnce) {
    Probe* probe = makeProbe();
    scheduler.scheduleSelector(TICK, probe, 0.f, FOREVER, 0.f, false);
    probe->onTick = [&] {
        probe->onTick = nullptr;
        scheduler.unscheduleAllForTarget(probe);
        scheduler.scheduleSelector(TICK, probe, 0.f, FOREVER, 0.f, false);
    };
    run(3, 0.25f);
    // The timer added in frame 1 waits for frame 2, so frame 1 is listed once although the same
    // selector was scheduled twice by then.
    EXPECT_EQ(probe->frames(), std::vector<int>({1, 2, 3}));
}

TEST_F(SchedulerFixture, TargetsAreHeldUntilUnscheduledEvenFromTheirOwnCall) {
    bool destroyed = false;
    // Not made with makeProbe, because the fixture would then hold a reference and keep it alive.
    auto* probe = new Probe(&frameIndex, &destroyed);
    scheduler.scheduleSelector(TICK, probe, 0.f, FOREVER, 0.f, false);
    probe->release();  // the scheduler's reference is the last one
    run(1, 0.25f);
    EXPECT_FALSE(destroyed);
    // The hook lives inside the probe, so the scheduler must keep its reference until the call has
    // returned. Dropping it at once would destroy the function that is still running.
    probe->onTick = [&] { scheduler.unscheduleSelector(TICK, probe); };
    run(1, 0.25f);
    EXPECT_TRUE(destroyed);
}

/// Unschedules another target when the last reference to it goes, as a capture might.
class Unscheduler : public Ref {
public:
    Unscheduler(Scheduler* scheduler, const void* target)
        : m_scheduler(scheduler), m_target(target) {}
    // Calls back into the scheduler from a destructor, so the scheduler has to be in a consistent
    // state whenever it drops a function.
    ~Unscheduler() override { m_scheduler->unscheduleAllForTarget(m_target); }

private:
    Scheduler* m_scheduler;
    const void* m_target;
};

TEST_F(SchedulerFixture, DroppedFunctionsMayUnscheduleMoreAsTheyGo) {
    int owner = 0, other = 0, calls = 0;
    // First pass: "a" is removed before the frame, so "b" goes with it and is never called. Second
    // pass: "a" removes itself during the frame, and "b" still gets its turn before the capture is
    // dropped.
    for (bool fromInside : {false, true}) {
        RefPtr<Ref> capture(new Unscheduler(&scheduler, &other));
        // Gives up the reference from new, leaving the RefPtr as the owner. After the reset
        // further down, the copy inside the scheduled function is the last one.
        capture->release();
        scheduler.schedule(
            [capture, fromInside, this, &owner](float) {
                if (fromInside) scheduler.unschedule("a", &owner);
            },
            &owner, 0.f, false, "a");
        scheduler.schedule([&](float) { ++calls; }, &other, 0.f, false, "b");
        capture.reset();
        if (!fromInside) scheduler.unschedule("a", &owner);
        run(1, 0.25f);
        EXPECT_FALSE(scheduler.isScheduled("a", &owner));
        EXPECT_FALSE(scheduler.isScheduled("b", &other));
    }
    EXPECT_EQ(calls, 1);  // only in the frame where "a" unscheduled itself
}

// --- Updates and priorities --------------------------------------------------------------

TEST_F(SchedulerFixture, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> order;
    Probe* system = makeProbe();
    Probe* early = makeProbe();
    Probe* normal = makeProbe();
    Probe* late = makeProbe();
    Probe* timer = makeProbe();
    // Scheduled in a mixed order on purpose, so that the expected result can come only from the
    // priorities. Lower values run first, and the timer comes last although it was scheduled
    // second.
    scheduler.scheduleUpdateForTarget(late, 5, false);
    scheduler.scheduleSelector(TICK, timer, 0.f, FOREVER, 0.f, false);
    scheduler.scheduleUpdateForTarget(normal, 0, false);
    scheduler.scheduleUpdateForTarget(system, Scheduler::PRIORITY_SYSTEM, false);
    scheduler.scheduleUpdateForTarget(early, -1, false);
    system->onUpdate = [&] { order.push_back("system"); };
    early->onUpdate = [&] { order.push_back("early"); };
    normal->onUpdate = [&] { order.push_back("normal"); };
    late->onUpdate = [&] { order.push_back("late"); };
    timer->onTick = [&] { order.push_back("timer"); };
    run(1, 0.25f);
    EXPECT_EQ(order, std::vector<std::string>({"system", "early", "normal", "late", "timer"}));
}

TEST_F(SchedulerFixture, UpdateOfATargetThatIsNotUpdatableIsRefused) {
    struct Plain : Ref {};
    LogCapture logs;
    auto* plain = new Plain();
    scheduler.scheduleUpdateForTarget(plain, 0, false);
    EXPECT_TRUE(logs.contains("updatable"));
    // Still the single reference from new, so a refused target is not retained and the release
    // below destroys it.
    EXPECT_EQ(plain->getReferenceCount(), 1u);
    plain->release();
}

// The update runs in frame 1, removes itself, and stays away in the two frames after.
TEST_F(SchedulerFixture, UnschedulingUpdateFromInsideTheUpdateIsSafe) {
    Probe* probe = makeProbe();
    scheduler.scheduleUpdateForTarget(probe, 0, false);
    probe->onUpdate = [&] { scheduler.unscheduleUpdateForTarget(probe); };
    run(3, 0.25f);
    EXPECT_EQ(probe->updates.size(), 1u);
}

// --- Pause -------------------------------------------------------------------------------

TEST_F(SchedulerFixture, PausedTargetsKeepTheirTimeGone) {
    Probe* probe = makeProbe();
    Probe* other = makeProbe();
    scheduler.scheduleSelector(TICK, probe, 1.f, FOREVER, 0.f, false);
    scheduler.scheduleUpdateForTarget(probe, 0, false);
    scheduler.scheduleSelector(TICK, other, 0.f, FOREVER, 0.f, false);
    // Puts 0.5 s of the 1 s interval behind the timer before the pause.
    run(2, 0.25f);
    scheduler.pauseTarget(probe);
    EXPECT_TRUE(scheduler.isTargetPaused(probe));
    run(10, 0.25f);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(probe->updates.size(), 2u);
    // The pause belongs to one target; the other ran in 2 + 10 frames.
    EXPECT_EQ(other->calls.size(), 12u);
    scheduler.resumeTarget(probe);
    EXPECT_FALSE(scheduler.isTargetPaused(probe));
    run(2, 0.25f);
    // Frames 13 and 14 add the missing 0.5 s. Had the ten paused frames counted, the call would
    // have come on frame 13; had the time been reset, it would have needed four frames.
    EXPECT_EQ(probe->frames(), std::vector<int>({14}));
    EXPECT_EQ(probe->updates.size(), 4u);
}

TEST_F(SchedulerFixture, ScheduledPausedWaitsForResume) {
    Probe* probe = makeProbe();
    // The last argument schedules the target already paused, so frames 1 and 2 pass without a
    // call.
    scheduler.scheduleSelector(TICK, probe, 0.f, FOREVER, 0.f, true);
    run(2, 0.25f);
    EXPECT_TRUE(probe->calls.empty());
    scheduler.resumeTarget(probe);
    run(1, 0.25f);
    EXPECT_EQ(probe->frames(), std::vector<int>({3}));
}

TEST_F(SchedulerFixture, PausingInsideACallStopsTheTargetsOtherTimersThisFrame) {
    Probe* probe = makeProbe();
    scheduler.scheduleSelector(TICK, probe, 0.f, FOREVER, 0.f, false);
    scheduler.scheduleSelector(OTHER, probe, 0.f, FOREVER, 0.f, false);
    probe->onTick = [&] { scheduler.pauseTarget(probe); };
    run(2, 0.25f);
    EXPECT_EQ(probe->calls.size(), 1u);
    // The second timer was due later in the same frame, so the pause has to be looked at before
    // each call and not just once per target.
    EXPECT_TRUE(probe->otherCalls.empty());
}

// --- Functions by key --------------------------------------------------------------------

TEST_F(SchedulerFixture, FunctionsAreKeyedByTargetAndName) {
    // Used for its address alone. For functions the target is a key and need not be a Ref.
    int owner = 0;
    std::vector<std::string> calls;
    scheduler.schedule([&](float) { calls.push_back("a"); }, &owner, 0.5f, false, "a");
    scheduler.schedule([&](float) { calls.push_back("b"); }, &owner, 0.25f, false, "b");
    // Same key: only the interval changes, the first function stays.
    scheduler.schedule([&](float) { calls.push_back("replaced"); }, &owner, 0.25f, false, "a");
    EXPECT_TRUE(scheduler.isScheduled("a", &owner));
    // At its first interval of 0.5, "a" would not have been called in this frame; the second
    // schedule call lowered it to 0.25.
    run(1, 0.25f);
    EXPECT_EQ(calls, std::vector<std::string>({"a", "b"}));
    scheduler.unschedule("b", &owner);
    run(1, 0.25f);
    EXPECT_EQ(calls, std::vector<std::string>({"a", "b", "a"}));
    scheduler.unscheduleAllForTarget(&owner);
    run(1, 0.25f);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(scheduler.isScheduled("a", &owner));
}

TEST_F(SchedulerFixture, FunctionsAndSelectorsOfOneTargetPauseTogether) {
    Probe* probe = makeProbe();
    int calls = 0;
    scheduler.scheduleSelector(TICK, probe, 0.f, FOREVER, 0.f, false);
    scheduler.schedule([&](float) { ++calls; }, probe, 0.f, false, "extra");
    // One pause covers the selector and the function, as both are filed under the same target
    // address.
    scheduler.pauseTarget(probe);
    run(2, 0.25f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(probe->calls.empty());
    scheduler.resumeTarget(probe);
    run(1, 0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(probe->calls.size(), 1u);
}

}  // namespace
}  // namespace pollen
