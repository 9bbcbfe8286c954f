// The buzzkin's life cycle: the tick's state rules, catch-up placement, boosts, taps,
// tiredness, the clock going back, and the throw and farewell.

#include <cmath>

#include "HomeFieldTestSupport.h"
#include "Parts/RoomSprite.h"
#include "Parts/WaitEntity.h"
#include "Utils/Utils.h"
#include "core/Action.h"

namespace {

// Drives single buzzkins through a fake clock and checks the state, parent node, position, sound
// and room or spot bookkeeping that result. Most tests create a sprite with addBee() at a chosen
// age; its last argument selects between catch-up (true), which jumps to the stage the age gives,
// and a normal start (false), which goes on from state 1. Time then moves through tick(), frame()
// and run(), or by shifting m_clock directly, which changes ages without playing any animation.
// Boosts are set on the shared common() object, so they apply to every buzzkin in that test. D in
// the comments is the interval in seconds, here 100, so 0.2 D is an age of 20.
constexpr int kInterval = 100;

class BaseBeeSpriteTest : public HomeFieldFixture {
protected:
    // The base fixture has to be set up before the scene is started. The last test uses the base
    // fixture directly to get the same setup with no scene.
    void SetUp() override {
        HomeFieldFixture::SetUp();
        startScene();
    }

    // Looks the room up through the record's current index, so it works only while the buzzkin
    // holds a room. A throw resets that index to -1, so tests that go past a throw must fetch the
    // room first.
    RoomSprite* roomOf(BaseBeeSprite* bee) {
        return mainLayer()->getRoomSpriteByIdx(bee->getCreateEt()->getRoomIdx());
    }
    // Depends on the record's wait index, which is assigned when the buzzkin returns and goes back
    // to -1 after a throw.
    WaitEntity* spotOf(BaseBeeSprite* bee) {
        return mainLayer()->getWaitEtByIdx(bee->getCreateEt()->getWaitIdx());
    }
    pollen::Node* fieldArea() { return HNYGameScene::sharedInstance()->getBgBeeAreaSpr(); }
    pollen::Node* nestArea() { return mainLayer()->getBeeAreaSpr(); }

    // The start is in whole clock seconds and the length in hours, so boost(s, 1) covers s up to s
    // + 3600. The same entry type serves both the speed list and the energy list.
    static TimeEntity* boost(long start, int hours) {
        TimeEntity* entry = TimeEntity::create();
        entry->setStartTime(start);
        entry->setTimeHours(hours);
        return entry;
    }
    // Drops the fraction of the clock's time, because boost starts are whole seconds.
    long now() const { return static_cast<long>(m_clock.now().seconds); }
};

// --- Catch-up placement ------------------------------------------------------------------

struct CatchUpCase {
    // Seconds since birth, measured against D = 100.
    double age;
    int firstState;   // right after creation (entry actions may move on at once)
    int secondState;  // after the next, normal, tick
    RoomState roomAfterSecond;
    const char* where;
};

class BeeCatchUpTest : public BaseBeeSpriteTest,
                       public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(BeeCatchUpTest, RestoredBuzzkinJumpsToTheStageItsClockGives) {
    const CatchUpCase& c = GetParam();
    BaseBeeSprite* bee = addBee(1, c.age, kInterval, true);
    EXPECT_EQ(bee->getState(), c.firstState) << c.where;
    // Catch-up is a one-time step: the flag is already cleared once the sprite exists, so the
    // tick() below follows the normal rules and must not disturb the placement.
    EXPECT_FALSE(bee->getIsTimeUpdate());
    tick();
    EXPECT_EQ(bee->getState(), c.secondState) << c.where;
    EXPECT_EQ(roomOf(bee)->getState(), c.roomAfterSecond) << c.where;
    EXPECT_TRUE(bee->isVisible());
}

// Ages sit just beside each threshold: 0.6 D - 3.2 is 56.8, so 56.81 is already in flight. The
// case below 0.2 D uses 19.9 rather than 19.99 because a second tick follows and must not carry
// the age past 20. State 3 does not appear, since catch-up enters the flight out at 4.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, BeeCatchUpTest,
    ::testing::Values(CatchUpCase{0.0, 1, 1, ROOM_STATE_OCCUPIED, "newborn"},
                      CatchUpCase{19.9, 1, 1, ROOM_STATE_OCCUPIED, "just below 0.2 D"},
                      CatchUpCase{20.01, 2, 2, ROOM_STATE_OCCUPIED, "0.2 D"},
                      CatchUpCase{56.81, 4, 4, ROOM_STATE_AWAY,
                                  "0.6 D - 3.2: placed off-screen, then flies in"},
                      CatchUpCase{60.01, 5, 5, ROOM_STATE_AWAY, "0.6 D: straight to the wander"},
                      CatchUpCase{70.01, 5, 5, ROOM_STATE_AWAY, "0.7 D"},
                      CatchUpCase{95.01, 6, 6, ROOM_STATE_AWAY, "D - 5: on the way back"},
                      CatchUpCase{100.01, 8, 8, ROOM_STATE_RETURNED, "D: at the spot"},
                      CatchUpCase{110.01, 8, 8, ROOM_STATE_RETURNED, "1.1 D"}));

// At 200 the age is well past 1.1 D = 110, so catch-up picks state 8 directly and the room is
// marked returned without a further tick. Compare the next test, where the age lies between D and
// 1.1 D.
TEST_F(BaseBeeSpriteTest, RestoredReturnedBuzzkinWaitsAtItsSpotSilently) {
    BaseBeeSprite* bee = addBee(1, 200.0, kInterval, true);
    ASSERT_EQ(bee->getState(), BEE_STATE_COLLECTED);
    WaitEntity* spot = spotOf(bee);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->getIndex(), 0);
    EXPECT_EQ(spot->getState(), WAIT_STATE_TAKEN);
    EXPECT_EQ(roomOf(bee)->getState(), ROOM_STATE_RETURNED);
    EXPECT_EQ(bee->getParent(), nestArea());
    EXPECT_EQ(bee->getZOrder(), spot->getOrder() + 12);
    // Bobbing from a random phase: never more than 4 from the spot.
    EXPECT_NEAR(bee->getPositionX(), spot->getPosition().x, 0.01);
    EXPECT_LE(std::fabs(bee->getPositionY() - spot->getPosition().y), 4.01f);
    // Catch-up must not replay the sounds of the stages it skips, or reopening the game would play
    // them for every restored buzzkin.
    EXPECT_TRUE(m_audio.getPlayedEffects().empty());
}

// Between D and 1.1 D catch-up chooses state 7, whose entry action moves on to 8 at once. The
// state therefore reads 8 while the room still has the value set for 7, and only the next tick
// does the room's part of state 8.
TEST_F(BaseBeeSpriteTest, ArrivingCatchUpIsHandledAsStateEightOnTheNextTick) {
    BaseBeeSprite* bee = addBee(1, 105.0, kInterval, true);
    ASSERT_EQ(bee->getState(), BEE_STATE_COLLECTED);
    EXPECT_EQ(roomOf(bee)->getState(), ROOM_STATE_AWAY);  // state 7 was the one handled
    tick();
    EXPECT_EQ(roomOf(bee)->getState(), ROOM_STATE_RETURNED);
    // A full cycle starts at the spot: first 1 s up.
    const float spotY = spotOf(bee)->getPosition().y;
    // The bob rises 4 points in its first second. The 0.3 tolerance covers the frame steps not
    // ending exactly at the top.
    run(1.0);
    EXPECT_NEAR(bee->getPositionY(), spotY + 4.f, 0.3f);
}

TEST_F(BaseBeeSpriteTest, FlightOutCatchUpPlacesTheBuzzkinOffScreenRight) {
    BaseBeeSprite* bee = addBee(1, 57.0, kInterval, true);
    const float width = Utils::getScreenSize().width;
    // A full screen width plus 50 to the right of its own room, so the start is off-screen
    // wherever the room lies.
    EXPECT_NEAR(bee->getPositionX(), roomOf(bee)->getPositionX() + width + 50.f, 0.01);
    // Creation only places the sprite; the move to the field's node is checked after a tick.
    tick();
    EXPECT_EQ(bee->getParent(), fieldArea());
    // Flies into the field, then wanders there.
    run(6.0);
    EXPECT_EQ(bee->getState(), BEE_STATE_COLLECTING);
    EXPECT_LT(bee->getPositionX(), width);
}

// --- Normal ticks --------------------------------------------------------------------------

struct NormalCase {
    double age;
    int state;
};

class BeeNormalTickTest : public BaseBeeSpriteTest,
                          public ::testing::WithParamInterface<NormalCase> {};

// A normal tick moves by the clock only to 2, 3 and 6. Ages 60.01 and 70.01 still give 3, and 150
// still gives 6, because states 4, 5, 7 and 8 are reached when the running flight actions finish,
// not by age.
TEST_P(BeeNormalTickTest, BoughtBuzzkinOnlyStartsFlightsOnItsOwnClock) {
    BaseBeeSprite* bee = addBee(1, GetParam().age, kInterval, false);
    EXPECT_EQ(bee->getState(), GetParam().state) << "age " << GetParam().age;
}

// 94.99 and 95.01 enclose D - 5, the start of the flight back. No extra tick follows creation
// here, so margins of 0.01 are enough.
INSTANTIATE_TEST_SUITE_P(Thresholds, BeeNormalTickTest,
                         ::testing::Values(NormalCase{19.99, 1}, NormalCase{20.01, 2},
                                           NormalCase{56.79, 2}, NormalCase{56.81, 3},
                                           NormalCase{60.01, 3}, NormalCase{70.01, 3},
                                           NormalCase{94.99, 3}, NormalCase{95.01, 6},
                                           NormalCase{100.01, 6}, NormalCase{150.0, 6}));

// With D = 10, D - 5 is 5 and 0.7 D is 7, so age 8 is past both and the later state wins. With D =
// 4, D - 5 is -1, already passed at birth, while 0.2 D = 0.8 is not.
TEST_F(BaseBeeSpriteTest, ShortIntervalsSkipStates) {
    // D below 16.7 s: D - 5 comes before 0.7 D, so catch-up gives 6 rather than 5.
    EXPECT_EQ(addBee(1, 8.0, 10, true)->getState(), BEE_STATE_COLLECTING_OUT);
    // D below 4.5 s: a normal tick goes from 1 straight to 6.
    EXPECT_EQ(addBee(1, 0.0, 4, false)->getState(), BEE_STATE_COLLECTING_OUT);
}

// With D = 60 the clock thresholds fall at 12, 32.8, 55 and 60; the finished flights supply the
// states in between.
TEST_F(BaseBeeSpriteTest, WholeLifeRunsThroughEveryStateWithItsSounds) {
    BaseBeeSprite* bee = addBee(2, 0.0, 60, false);
    EXPECT_EQ(countEffect("game_bee_born.mp3"), 1);
    EXPECT_EQ(animationOf(bee), "grow_baby");
    EXPECT_EQ(bee->getSkinType(), BEE_SKIN_TYPE_BABY);
    EXPECT_EQ(bee->getBeeSkelton()->getSkinName(), "02_baby");

    run(0.6);  // the birth hop ends where it began, under the room
    EXPECT_NEAR(bee->getPositionX(), roomOf(bee)->getPositionX(), 0.01);
    EXPECT_NEAR(bee->getPositionY(), roomOf(bee)->getPositionY() - 10.f, 0.01);
    EXPECT_FLOAT_EQ(bee->getScale(), 1.f);

    // Records a state only when it differs from the last one seen, so the final comparison checks
    // both the order and that no state is skipped or entered twice.
    std::vector<int> seen{bee->getState()};
    bool sawField = false;
    // Starting values outside the expected range, so the first sample replaces both. With no
    // sample at all the bounds below would still pass; the sawField check rules that out.
    float minX = 1000.f, maxX = -1000.f;
    for (int i = 0; i < 70 * 60; ++i) {
        frame();
        if (bee->getState() != seen.back()) seen.push_back(bee->getState());
        if (bee->getState() == BEE_STATE_COLLECTING) {
            sawField |= bee->getParent() == fieldArea();
            minX = std::min(minX, bee->getPositionX());
            maxX = std::max(maxX, bee->getPositionX());
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(sawField);
    // The wander keeps 20 points inside the window.
    EXPECT_GE(minX, 20.f);
    EXPECT_LE(maxX, Utils::getScreenSize().width - 20.f);
    EXPECT_EQ(bee->getBeeSkelton()->getSkinName(), "02_adult");
    EXPECT_EQ(countEffect("game_bee_grow.mp3"), 2);  // growing up and leaving the nest
    EXPECT_EQ(bee->getParent(), nestArea());
    EXPECT_EQ(roomOf(bee)->getState(), ROOM_STATE_RETURNED);
    EXPECT_NEAR(bee->getPositionX(), spotOf(bee)->getPosition().x, 0.01);
}

// The flight back starts at D - 5 = 55 and must last until 60. From age 54 the runs reach 54.9,
// 55.1, 59.8 and 60.1, one on each side of both limits.
TEST_F(BaseBeeSpriteTest, FlightBackEndsWhenTheIntervalIsOver) {
    BaseBeeSprite* bee = addBee(2, 54.0, 60, false);
    run(0.9);
    EXPECT_LT(bee->getState(), BEE_STATE_COLLECTING_OUT);
    run(0.2);
    EXPECT_EQ(bee->getState(), BEE_STATE_COLLECTING_OUT);
    run(4.7);
    EXPECT_EQ(bee->getState(), BEE_STATE_COLLECTING_OUT);
    run(0.3);
    EXPECT_EQ(bee->getState(), BEE_STATE_COLLECTED_IN);
}

TEST_F(BaseBeeSpriteTest, ClockGoingBackNeverMovesTheStateBack) {
    BaseBeeSprite* growing = addBee(1, 75.0, kInterval, true);
    BaseBeeSprite* waiting = addBee(1, 120.0, kInterval, true);
    tick();
    ASSERT_EQ(growing->getState(), BEE_STATE_COLLECTING);
    const double before = growing->getElapsedTotal();
    // Takes the first buzzkin from age 75 to about 15, an age that would give state 1 if the state
    // were derived afresh from the clock.
    m_clock.advance(-60.0);
    tick();
    EXPECT_LT(growing->getElapsedTotal(), before - 59.0);
    EXPECT_EQ(growing->getState(), BEE_STATE_COLLECTING);
    EXPECT_EQ(waiting->getState(), BEE_STATE_COLLECTED);
    EXPECT_EQ(roomOf(waiting)->getState(), ROOM_STATE_RETURNED);
    // And the catch-up after a return from the background does not either.
    mainLayer()->onForeGround(nullptr);
    tick();
    EXPECT_EQ(growing->getState(), BEE_STATE_COLLECTING);
}

// --- Speed boosts ----------------------------------------------------------------------------

struct BoostCase {
    // A label printed when a case fails.
    const char* what;
    std::vector<std::pair<long, int>> entries;  // start relative to birth, hours
    long expectedBonus;
    BeeSpeedType speedType;
};

class BeeSpeedBoostTest : public BaseBeeSpriteTest,
                          public ::testing::WithParamInterface<BoostCase> {};

// The bonus is the part of each boost that overlaps the time from birth to now. An interval of
// 100000 puts 0.2 D at 20000, far above the largest doubled age of 9600, so no state change
// interferes.
TEST_P(BeeSpeedBoostTest, BoostedTimeCountsTwiceFromTheBirthSecond) {
    const BoostCase& c = GetParam();
    const double age = 5000.0;
    const long born = now() - 5000;
    TimeEntityArray entries;
    for (const auto& e : c.entries) entries.emplace_back(boost(born + e.first, e.second));
    common()->setTimeSpeedArr(entries);

    BaseBeeSprite* bee = addBee(1, age, 100000, false);
    EXPECT_NEAR(bee->getElapsedTotal() - age, static_cast<double>(c.expectedBonus), 1e-3) << c.what;
    EXPECT_EQ(bee->getSpeedType(), c.speedType) << c.what;
}

// Birth is 0 and now is 5000. The boost {-1000, 1} ends at 2600, so 2600 s count; {4900, 1} is cut
// off at now and gives 100. In the last case the second entry, from 4000 to 11200, adds 1000 and
// is still running, yet the speed stays normal because the first entry ended at 3700.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, BeeSpeedBoostTest,
    ::testing::Values(
        BoostCase{"none", {}, 0, BEE_SPEED_TYPE_NORMAL},
        BoostCase{"bought before birth, ended after", {{-1000, 1}}, 2600, BEE_SPEED_TYPE_NORMAL},
        BoostCase{"ended before birth", {{-7200, 1}}, 0, BEE_SPEED_TYPE_NORMAL},
        BoostCase{"running now", {{4900, 1}}, 100, BEE_SPEED_TYPE_BOOSTED},
        BoostCase{
            "running plus an older one", {{4900, 1}, {-3000, 1}}, 700, BEE_SPEED_TYPE_BOOSTED},
        BoostCase{"only the first decides the speed",
                  {{100, 1}, {4000, 2}},
                  3600 + 1000,
                  BEE_SPEED_TYPE_NORMAL}));

TEST_F(BaseBeeSpriteTest, BoostStartingMidFlightSpeedsUpTheFlightAndAnimation) {
    BaseBeeSprite* bee = addBee(1, 57.0, kInterval, false);
    ASSERT_EQ(bee->getState(), BEE_STATE_COLLECT_OUT);
    // The flight runs inside a Speed action found by its tag. The same pointer is read again after
    // the tick, so the rate must change on the running action; restarting the flight would make
    // the buzzkin jump.
    auto* speed =
        dynamic_cast<pollen::Speed*>(bee->getActionByTag(BaseBeeSprite::TAG_ACTION_SPEED));
    ASSERT_NE(speed, nullptr);
    EXPECT_FLOAT_EQ(speed->getSpeed(), 1.f);

    common()->setTimeSpeedArr({boost(now(), 1)});
    tick();
    EXPECT_EQ(bee->getSpeedType(), BEE_SPEED_TYPE_BOOSTED);
    EXPECT_FLOAT_EQ(speed->getSpeed(), 2.f);
    EXPECT_FLOAT_EQ(bee->getBeeSkelton()->getTimeScale(), 2.f);
    EXPECT_EQ(roomOf(bee)->getBar()->getColor().b, 255);  // the gauge turns blue
}

// --- Taps ----------------------------------------------------------------------------------

TEST_F(BaseBeeSpriteTest, OneTapPerTouchEachBringingTwoTenths) {
    BaseBeeSprite* bee = addBee(1, 10.0, kInterval, false);
    const double before = bee->getElapsedTotal();
    EXPECT_TRUE(bee->runTouch());
    // A touch counts once until clearTouch() is called, so holding or dragging a finger over the
    // buzzkin cannot add time repeatedly.
    EXPECT_FALSE(bee->runTouch());
    EXPECT_EQ(bee->getCreateEt()->getTouchCnt(), 1);
    EXPECT_EQ(countEffect("game_bee_grow.mp3"), 1);
    EXPECT_TRUE(roomOf(bee)->getBarFrame()->numberOfRunningActions() > 0);
    bee->clearTouch();
    EXPECT_TRUE(bee->runTouch());
    tick();
    // Two taps plus the little real time the tick took.
    EXPECT_GE(bee->getElapsedTotal() - before, 0.4);
    EXPECT_LE(bee->getElapsedTotal() - before, 0.4 + 0.07);
}

TEST_F(BaseBeeSpriteTest, ATappedBabyComesBackToItsFullSize) {
    BaseBeeSprite* bee = addBee(1, 0.0, kInterval, false);
    ASSERT_EQ(bee->getState(), BEE_STATE_GROW_BABY);
    EXPECT_FLOAT_EQ(bee->getScale(), 0.8f);  // the birth pop starts small
    // Lets the birth pop finish first, so that the tap's own scaling starts from 1.0.
    run(0.6);
    EXPECT_FLOAT_EQ(bee->getScale(), 1.0f);
    ASSERT_TRUE(bee->runTouch());
    run(0.6);
    EXPECT_FLOAT_EQ(bee->getBaseScale(), 1.0f);
    EXPECT_FLOAT_EQ(bee->getScale(), 1.0f);
}

// 19.3 + 5 x 0.2 = 20.3, just past 0.2 D = 20. Without the taps a single tick would leave the age
// well short of it.
TEST_F(BaseBeeSpriteTest, FiveTapsBringTheNextThresholdOneSecondCloser) {
    BaseBeeSprite* bee = addBee(1, 19.3, kInterval, false);
    ASSERT_EQ(bee->getState(), BEE_STATE_GROW_BABY);
    for (int i = 0; i < 5; ++i) {
        bee->clearTouch();
        bee->runTouch();
    }
    tick();
    EXPECT_EQ(bee->getState(), BEE_STATE_GROW_CHILD);
}

// Both the waiting state and the throw refuse a tap, and a refused tap must leave the record's
// count unchanged.
TEST_F(BaseBeeSpriteTest, TapsAfterReturningDoNothing) {
    BaseBeeSprite* bee = addBee(1, 200.0, kInterval, true);
    EXPECT_FALSE(bee->runTouch());
    bee->runThrow();
    EXPECT_FALSE(bee->runTouch());
    EXPECT_EQ(bee->getCreateEt()->getTouchCnt(), 0);
}

// --- Tiredness -----------------------------------------------------------------------------

TEST_F(BaseBeeSpriteTest, TirednessComesTwoHoursOfRealTimeAfterTheInterval) {
    // T far beyond 1.1 D through a boost, but real time not yet two hours past D.
    common()->setTimeSpeedArr({boost(now() - 7299, 3)});
    // Only 7199 s of real time have passed since D, one short of the 7200 needed. The running
    // boost doubles its counted age to about 14598, which would already be enough if tiredness
    // used boosted time.
    BaseBeeSprite* early = addBee(1, kInterval + 7199.0, kInterval, true);
    EXPECT_FALSE(early->getIsTired());
    BaseBeeSprite* late = addBee(1, kInterval + 7200.5, kInterval, true);
    EXPECT_TRUE(late->getIsTired());
    EXPECT_EQ(animationOf(late), "fly_collect_tired");

    // A waiting buzzkin gets tired while waiting.
    m_clock.advance(2.0);
    tick();
    EXPECT_TRUE(early->getIsTired());
}

TEST_F(BaseBeeSpriteTest, NoFatigueBoostPreventsAndCuresTiredness) {
    BaseBeeSprite* tired = addBee(1, kInterval + 8000.0, kInterval, true);
    ASSERT_TRUE(tired->getIsTired());

    // Set after the first buzzkin is already tired. The new one is therefore created under the
    // boost, while the old one has to be cured by the next tick.
    common()->setTimeEnergyArr({boost(now(), 12)});
    BaseBeeSprite* fresh = addBee(1, kInterval + 8000.0, kInterval, true);
    EXPECT_FALSE(fresh->getIsTired());
    tick();
    EXPECT_FALSE(tired->getIsTired());
    const std::string animation = animationOf(tired);
    // Either waiting animation is accepted, since the test does not control which one is chosen.
    EXPECT_TRUE(animation == "fly_collect_01" || animation == "fly_collect_02") << animation;

    // Once the boost is over, tiredness comes back only by waiting again.
    m_clock.advance(12 * 3600 + 1);
    tick();
    EXPECT_TRUE(tired->getIsTired());
}

// --- State changes ---------------------------------------------------------------------------

TEST_F(BaseBeeSpriteTest, ReturningTakesTheFirstFreeSpotsInOrder) {
    // Occupies spot 0 by hand, so the search has to pass over a taken spot before giving out 1 and
    // 2.
    mainLayer()->getWaitEtByIdx(0)->runWait();
    BaseBeeSprite* a = addBee(1, 200.0, kInterval, true);
    BaseBeeSprite* b = addBee(1, 200.0, kInterval, true);
    EXPECT_EQ(a->getCreateEt()->getWaitIdx(), 1);
    EXPECT_EQ(b->getCreateEt()->getWaitIdx(), 2);
    EXPECT_GT(b->getZOrder(), a->getZOrder());  // right-hand spots in front
}

TEST_F(BaseBeeSpriteTest, ReturningAdvancesTheTutorialFromStepFour) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    scene->startTutorial(TUTORIAL_TYPE_FIRST);
    for (int step = 2; step <= 4; ++step) scene->nextTutorial(TUTORIAL_TYPE_FIRST, step);
    // At age 50 the buzzkin is still in the nest, which shows that creating one does not advance
    // the tutorial; only the returned one below does.
    addBee(1, 50.0, kInterval, true);
    EXPECT_EQ(scene->getTutorialStep(), 4);
    addBee(1, 200.0, kInterval, true);
    EXPECT_EQ(scene->getTutorialStep(), 5);
}

// Age 30 gives state 2, in the nest, and age 80 gives state 5, in the field. The parent decides
// which layer draws the sprite, and the order within the nest follows the room.
TEST_F(BaseBeeSpriteTest, OrderTypesFollowTheStates) {
    BaseBeeSprite* nest = addBee(1, 30.0, kInterval, true);
    BaseBeeSprite* field = addBee(1, 80.0, kInterval, true);
    tick();
    EXPECT_EQ(nest->getOrderType(), ORDER_TYPE_NEST_BY_ROOM);
    EXPECT_EQ(nest->getParent(), nestArea());
    EXPECT_EQ(nest->getZOrder(), roomOf(nest)->getOrder() + 12);
    EXPECT_EQ(field->getOrderType(), ORDER_TYPE_FIELD);
    EXPECT_EQ(field->getParent(), fieldArea());
}

TEST_F(BaseBeeSpriteTest, ThrowFreesRoomAndSpotThenTheSpriteLeaves) {
    // Holds a reference because the sprite removes itself from its parent at the end and is still
    // examined after that.
    pollen::RefPtr<BaseBeeSprite> bee = addBee(1, 200.0, kInterval, true);
    // Room and spot are fetched before the throw, as their indices are -1 once the tick has freed
    // them.
    RoomSprite* room = roomOf(bee.get());
    WaitEntity* spot = spotOf(bee.get());
    bee->runThrow();
    EXPECT_EQ(bee->getState(), BEE_STATE_THROW);
    // runThrow() sets the state at once, but the room and spot are released by the following tick.
    tick();
    EXPECT_EQ(spot->getState(), WAIT_STATE_FREE);
    EXPECT_EQ(bee->getCreateEt()->getWaitIdx(), -1);
    EXPECT_EQ(room->getState(), ROOM_STATE_EMPTY);
    EXPECT_EQ(bee->getCreateEt()->getRoomIdx(), -1);

    run(3.0);
    EXPECT_EQ(countEffect("game_pot.mp3"), 1);
    EXPECT_EQ(bee->getState(), BEE_STATE_BYE_BYE);
    run(2.5);
    EXPECT_EQ(bee->getParent(), nullptr);
    // No action may be left running on a sprite that has left the scene.
    EXPECT_EQ(bee->numberOfRunningActions(), 0u);
}

TEST_F(BaseBeeSpriteTest, TiredBuzzkinThrowsAtTheNearerPoint) {
    BaseBeeSprite* bee = addBee(1, kInterval + 8000.0, kInterval, true);
    ASSERT_TRUE(bee->getIsTired());
    bee->runThrow();
    // Stops inside the throw: late enough to have arrived, early enough that the farewell state
    // has not begun.
    run(0.8);  // 0.6 s to the pot, then the throw
    ASSERT_EQ(bee->getState(), BEE_STATE_THROW);
    EXPECT_NEAR(bee->getPositionX(), 55.f, 0.01);
    EXPECT_NEAR(bee->getPositionY(), 191.f, 0.01);
    EXPECT_EQ(animationOf(bee), "fly_throw_tired");
}

// --- Without a game scene or record --------------------------------------------------------

using BeeWithoutSceneTest = HomeFieldFixture;

TEST_F(BeeWithoutSceneTest, TheTickDoesNothingAndNoRecordMakesNoSprite) {
    // The birth time lies 500 s before kStartTime, yet update() must leave the first state alone,
    // since no scene was started to supply rooms or areas.
    pollen::RefPtr<BeeCreateEntity> record = BeeCreateEntity::create(1, {kStartTime - 500, 0}, 20);
    pollen::RefPtr<BaseBeeSprite> bee = BaseBeeSprite::create(record.get());
    ASSERT_TRUE(bee);
    bee->update(0.04f);
    EXPECT_EQ(bee->getState(), BEE_STATE_GROW_BABY);
    EXPECT_EQ(bee->getParent(), nullptr);
    EXPECT_FALSE(bee->isVisible());
    EXPECT_EQ(BaseBeeSprite::create(nullptr), nullptr);
}

}  // namespace
