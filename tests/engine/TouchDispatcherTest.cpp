/*
 * Drives a TouchDispatcher by hand and checks who hears which phase of a touch, and in what order.
 * Recording delegates append "name:phase" strings to one shared Events list, so comparing that
 * list covers both the calls and their order. Targeted delegates are asked in rising priority and
 * may claim a touch, which ties its later phases to them; a standard delegate gets the touches
 * that nobody swallowed, as a batch. Further tests change the registrations from inside a callback
 * or switch dispatch off. The last one uses layers, which register themselves with the director's
 * own dispatcher.
 */
#include "core/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "core/Layer.h"
#include "core/Touch.h"

namespace pollen {
namespace {

using testing_support::DirectorFixture;
using Events = std::vector<std::string>;

/// Writes "name:phase" for every call; claims on began when told to.
class RecordingTarget : public TargetedTouchDelegate {
public:
    // The list is held by reference, so several delegates can write into one sequence; it must
    // outlive the target.
    RecordingTarget(std::string name, Events& events, bool claims = true)
        : m_name(std::move(name)), m_events(events), m_claims(claims) {}
    // Records the call before running the hook, so the event is in the list even when the hook
    // changes the dispatcher. The answer is the claim: with onlyId at 2, a touch with ID 1 is
    // recorded but refused.
    bool touchBegan(Touch* t) override {
        record("began");
        if (onBegan) onBegan(t);
        return m_claims && (onlyId < 0 || t->getID() == onlyId);
    }
    void touchMoved(Touch*) override { record("moved"); }
    void touchEnded(Touch*) override {
        record("ended");
        // The hook runs after the record and may unregister this very delegate, so nothing may
        // depend on the registration after it.
        if (onEnded) onEnded();
    }
    void touchCancelled(Touch*) override { record("cancelled"); }
    std::function<void(Touch*)> onBegan;
    std::function<void()> onEnded;
    int onlyId = -1;  ///< claims only this finger when set

private:
    void record(const char* phase) { m_events.push_back(m_name + ":" + phase); }
    std::string m_name;
    Events& m_events;
    bool m_claims;
};

class RecordingStandard : public StandardTouchDelegate {
public:
    RecordingStandard(std::string name, Events& events)
        : m_name(std::move(name)), m_events(events) {}
    void touchesBegan(const std::vector<Touch*>& t) override { record("began", t); }
    void touchesMoved(const std::vector<Touch*>& t) override { record("moved", t); }
    void touchesEnded(const std::vector<Touch*>& t) override { record("ended", t); }
    void touchesCancelled(const std::vector<Touch*>& t) override { record("cancelled", t); }

private:
    void record(const char* phase, const std::vector<Touch*>& t) {
        // The batch size is part of the event: one touch begun gives "std:beganx1", so a split or
        // merged batch fails the comparison.
        m_events.push_back(m_name + ":" + phase + "x" + std::to_string(t.size()));
    }
    std::string m_name;
    Events& m_events;
};

// Owns a dispatcher apart from the director's, so the tests that use it see just the delegates
// they registered themselves.
class TouchDispatcherTest : public DirectorFixture {
protected:
    // Keeps a reference in m_touches and hands out the raw pointer. The touch therefore lives as
    // long as the fixture, and the pointer stays good when the vector grows, since only the
    // RefPtrs move.
    Touch* newTouch(int id = 0) {
        m_touches.emplace_back(Touch::create(id, Vec2(10.f, 10.f)));
        return m_touches.back().get();
    }
    TouchDispatcher dispatcher;
    Events events;

private:
    std::vector<RefPtr<Touch>> m_touches;
};

// --- Order and swallowing ----------------------------------------------------------------------

struct DelegateSetup {
    const char* name;
    int priority;
    bool swallows;
    bool claims;
};

struct OrderCase {
    const char* title;
    std::vector<DelegateSetup> delegates;  // in order of registration
    Events expected;                       // began calls, then the standard delegate's
};

// Delegates are listed out of priority order on purpose, so registration order alone cannot give
// the expected result. In the second case b at -10 claims and swallows, so a at 0, c at 5 and the
// standard delegate hear nothing. In the third, a claims without swallowing, so b and the standard
// delegate are still told.
TEST_F(TouchDispatcherTest, BeganFollowsPriorityAndSwallowing) {
    const OrderCase cases[] = {
        {"lower priority first",
         {{"a", 0, true, false}, {"b", -10, true, false}, {"c", 5, true, false}},
         {"b:began", "a:began", "c:began", "std:beganx1"}},
        {"a swallowing claimer hides the touch from all after it",
         {{"a", 0, true, false}, {"b", -10, true, true}, {"c", 5, true, true}},
         {"b:began"}},
        {"a claimer that does not swallow passes the touch on",
         {{"a", -10, false, true}, {"b", 0, true, false}},
         {"a:began", "b:began", "std:beganx1"}},
        {"a swallowing delegate that refuses swallows nothing",
         {{"a", -10, true, false}, {"b", 0, true, true}},
         {"a:began", "b:began"}},
        {"equal priorities in order of registration",
         {{"c", -128, true, false}, {"a", -128, true, false}, {"b", -128, true, true}},
         {"c:began", "a:began", "b:began"}},
        {"negative priorities before zero, menus after dialogs",
         {{"menu", -128, true, false}, {"veil", -150, true, false}, {"button", -160, true, false}},
         {"button:began", "veil:began", "menu:began", "std:beganx1"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh dispatcher and list per case keep registrations and events of one case out of
        // the next.
        TouchDispatcher d;
        Events got;
        std::vector<std::unique_ptr<RecordingTarget>> targets;
        for (const DelegateSetup& setup : c.delegates) {
            // The dispatcher is given plain addresses. Holding the targets by unique_ptr keeps
            // those addresses fixed while the vector grows.
            targets.push_back(std::make_unique<RecordingTarget>(setup.name, got, setup.claims));
            d.addTargetedDelegate(targets.back().get(), setup.priority, setup.swallows);
        }
        RecordingStandard standard("std", got);
        // Registered after the targeted delegates in each case. "std:beganx1" in the result means
        // that no claimer swallowed the touch.
        d.addStandardDelegate(&standard, 0);
        d.touchesBegan({newTouch()});
        EXPECT_EQ(got, c.expected);
    }
}

// The refuser is registered as swallowing, but its refusal lets the touch go on to the claimer.
// The claimer then swallows it, so the later delegate is not even asked, and the moved and ended
// calls skip the refuser as well.
TEST_F(TouchDispatcherTest, OnlyTheClaimerFollowsItsTouch) {
    RecordingTarget refuser("refuser", events, false);
    RecordingTarget claimer("claimer", events, true);
    RecordingTarget later("later", events, true);
    dispatcher.addTargetedDelegate(&refuser, -200, true);
    dispatcher.addTargetedDelegate(&claimer, -100, true);
    dispatcher.addTargetedDelegate(&later, 0, true);
    Touch* t = newTouch();
    dispatcher.touchesBegan({t});
    dispatcher.touchesMoved({t});
    dispatcher.touchesEnded({t});
    // Once ended the touch is nobody's.
    dispatcher.touchesMoved({t});
    EXPECT_EQ(events, (Events{"refuser:began", "claimer:began", "claimer:moved", "claimer:ended"}));
}

TEST_F(TouchDispatcherTest, CancelGoesToTheClaimerAndEndsTheClaim) {
    RecordingTarget claimer("claimer", events, true);
    dispatcher.addTargetedDelegate(&claimer, 0, true);
    Touch* t = newTouch();
    dispatcher.touchesBegan({t});
    dispatcher.touchesCancelled({t});
    // The cancel already ended the claim, so this ended call must add no event.
    dispatcher.touchesEnded({t});
    EXPECT_EQ(events, (Events{"claimer:began", "claimer:cancelled"}));
}

// Both touches arrive in one batch but are offered one by one. Finger 1 is claimed by "one";
// finger 2 is refused by "one" and then claimed by "two".
TEST_F(TouchDispatcherTest, EachFingerFollowsItsOwnClaimer) {
    RecordingTarget one("one", events, true);
    RecordingTarget two("two", events, true);
    one.onlyId = 1;
    two.onlyId = 2;
    dispatcher.addTargetedDelegate(&one, 0, true);
    dispatcher.addTargetedDelegate(&two, 1, true);
    Touch* a = newTouch(1);
    Touch* b = newTouch(2);
    dispatcher.touchesBegan({a, b});
    // The began calls are not the point here; clearing them leaves the later phases, which show
    // the routing by claim.
    events.clear();
    dispatcher.touchesMoved({b});
    dispatcher.touchesEnded({a, b});
    EXPECT_EQ(events, (Events{"two:moved", "one:ended", "two:ended"}));
}

// --- Changes during dispatch -------------------------------------------------------------------

TEST_F(TouchDispatcherTest, RemovingALaterDelegateDuringDispatchSilencesItAtOnce) {
    // The remover refuses the touch, so it would have gone on to the victim next. Only the removal
    // keeps the victim silent.
    RecordingTarget remover("remover", events, false);
    RecordingTarget victim("victim", events, true);
    remover.onBegan = [&](Touch*) { dispatcher.removeTargetedDelegate(&victim); };
    dispatcher.addTargetedDelegate(&remover, -10, true);
    dispatcher.addTargetedDelegate(&victim, 0, true);
    dispatcher.touchesBegan({newTouch()});
    // A second touch shows that the removal lasts beyond the dispatch in which it was made.
    dispatcher.touchesBegan({newTouch()});
    EXPECT_EQ(events, (Events{"remover:began", "remover:began"}));
    EXPECT_FALSE(dispatcher.hasTargetedDelegate(&victim));
}

TEST_F(TouchDispatcherTest, ADelegateMayRemoveItselfWhenItsTouchEnds) {
    RecordingTarget once("once", events, true);
    // Removes the delegate while the dispatcher is still delivering ended to it, the moment at
    // which a list changed under iteration would break.
    once.onEnded = [&] { dispatcher.removeTargetedDelegate(&once); };
    dispatcher.addTargetedDelegate(&once, 0, true);
    Touch* t = newTouch();
    dispatcher.touchesBegan({t});
    dispatcher.touchesEnded({t});
    dispatcher.touchesBegan({newTouch()});
    EXPECT_EQ(events, (Events{"once:began", "once:ended"}));
}

// The added delegate has priority 100, after the adder at 0, so it could have been reached in the
// same pass. It must wait for the next touch instead.
TEST_F(TouchDispatcherTest, ADelegateAddedDuringDispatchHearsTheNextTouch) {
    RecordingTarget adder("adder", events, false);
    RecordingTarget added("added", events, false);
    adder.onBegan = [&](Touch*) { dispatcher.addTargetedDelegate(&added, 100, true); };
    dispatcher.addTargetedDelegate(&adder, 0, true);
    dispatcher.touchesBegan({newTouch()});
    // Without this the second touch would register the same delegate again.
    adder.onBegan = nullptr;
    dispatcher.touchesBegan({newTouch()});
    EXPECT_EQ(events, (Events{"adder:began", "adder:began", "added:began"}));
}

// Removing a claimer does not pass its claim on: "behind" was not asked when the touch began, so
// it must not receive the end of it.
TEST_F(TouchDispatcherTest, ARemovedClaimerHearsNothingMoreOfItsTouch) {
    RecordingTarget claimer("claimer", events, true);
    RecordingTarget behind("behind", events, true);
    dispatcher.addTargetedDelegate(&claimer, 0, true);
    dispatcher.addTargetedDelegate(&behind, 10, true);
    Touch* t = newTouch();
    dispatcher.touchesBegan({t});
    dispatcher.removeTargetedDelegate(&claimer);
    dispatcher.touchesEnded({t});
    EXPECT_EQ(events, (Events{"claimer:began"}));
}

// On the first touch a refuses at 0 and b claims at 10. Moving b to -10 must leave that claim
// alone, so b still gets the end. The next touch reaches b first, and b swallows it, which is why
// no second "a:began" appears.
TEST_F(TouchDispatcherTest, ChangingPriorityKeepsTheClaimAndReorders) {
    RecordingTarget a("a", events, false);
    RecordingTarget b("b", events, true);
    dispatcher.addTargetedDelegate(&a, 0, true);
    dispatcher.addTargetedDelegate(&b, 10, true);
    Touch* t = newTouch();
    dispatcher.touchesBegan({t});
    dispatcher.setTargetedPriority(&b, -10);
    dispatcher.touchesEnded({t});
    dispatcher.touchesBegan({newTouch()});
    EXPECT_EQ(events, (Events{"a:began", "b:began", "b:ended", "b:began"}));
}

TEST_F(TouchDispatcherTest, RegisteringTwiceKeepsOneRegistration) {
    // Must exist before the second registration, since the message is logged during that call.
    testing_support::LogCapture logs;
    RecordingTarget a("a", events, false);
    dispatcher.addTargetedDelegate(&a, 0, true);
    dispatcher.addTargetedDelegate(&a, -50, true);
    dispatcher.touchesBegan({newTouch()});
    EXPECT_EQ(events, (Events{"a:began"}));
    EXPECT_TRUE(logs.contains("already registered"));
}

// --- Blocking ----------------------------------------------------------------------------------

TEST_F(TouchDispatcherTest, DisabledDispatchReachesNobodyButCancelsOpenClaims) {
    RecordingTarget claimer("claimer", events, true);
    RecordingStandard standard("std", events);
    // Does not swallow, so the standard delegate hears the first touch too and could wrongly hear
    // the later ones.
    dispatcher.addTargetedDelegate(&claimer, 0, false);
    dispatcher.addStandardDelegate(&standard, 0);
    Touch* held = newTouch(1);
    dispatcher.touchesBegan({held});
    events.clear();

    // From here on the claimer hears one cancelled for the touch it holds and no moved or ended.
    // The comparison comes after the three calls, so it fixes the number of cancels but not which
    // call sends it.
    dispatcher.setDispatchEvents(false);
    Touch* fresh = newTouch(2);
    dispatcher.touchesBegan({fresh});
    dispatcher.touchesMoved({held, fresh});
    dispatcher.touchesEnded({held, fresh});
    EXPECT_EQ(events, (Events{"claimer:cancelled"}));
}

// --- Layers ------------------------------------------------------------------------------------

class TouchLayer : public Layer {
public:
    static TouchLayer* create(Events* events, const char* name) {
        auto* layer = createWithInit<TouchLayer>();
        layer->m_events = events;
        layer->m_name = name;
        return layer;
    }
    bool touchBegan(Touch*) override {
        m_events->push_back(m_name + ":began");
        return true;
    }
    void touchesBegan(const std::vector<Touch*>&) override {
        m_events->push_back(m_name + ":all-began");
    }

private:
    Events* m_events = nullptr;
    std::string m_name;
};

TEST_F(TouchDispatcherTest, LayersRegisterWhileOnStageAndHearTheViewsTouches) {
    Scene* scene = runScene();
    TouchLayer* single = TouchLayer::create(&events, "single");
    single->setTouchMode(TOUCH_MODE_ONE_BY_ONE);
    // The layer claims its touch, so with swallowing on the "all" layer would hear nothing of the
    // tap.
    single->setSwallowsTouches(false);
    single->setTouchEnabled(true);
    TouchLayer* all = TouchLayer::create(&events, "all");
    // Keeps the default touch mode, which registers the layer as a standard delegate.
    all->setTouchEnabled(true);
    // Layers register with the director's dispatcher and tap goes through it too, so the fixture's
    // own dispatcher plays no part here.
    TouchDispatcher* d = director()->getTouchDispatcher();
    // Enabling touches is not enough: registration waits until the layer is on the running scene.
    EXPECT_FALSE(d->hasTargetedDelegate(single));

    scene->addChild(single);
    scene->addChild(all);
    EXPECT_TRUE(d->hasTargetedDelegate(single));
    EXPECT_TRUE(d->hasStandardDelegate(all));
    tap(10.f, 10.f);
    EXPECT_EQ(events, (Events{"single:began", "all:all-began"}));

    // The two ways out of the dispatcher: one layer leaves the stage, the other stays there with
    // its touches switched off.
    single->removeFromParent();
    all->setTouchEnabled(false);
    EXPECT_FALSE(d->hasTargetedDelegate(single));
    EXPECT_FALSE(d->hasStandardDelegate(all));
    events.clear();
    tap(10.f, 10.f);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace pollen
