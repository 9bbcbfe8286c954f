// The home field: layout of rooms and waiting spots, room and nest looks, buying a buzzkin,
// touches (taps, sliding, collecting, promotion sprite, review request), the booking of a
// collected trip and the restoring of buzzkins when the field enters the stage.

#include <memory>

#include "Common/NotificationNames.h"
#include "Common/OsUtils.h"
#include "Data/DiaUseDataManager.h"
#include "Data/MsgManager.h"
#include "Data/TreasureDataManager.h"
#include "HomeFieldTestSupport.h"
#include "Parts/NestSprite.h"
#include "Parts/RoomSprite.h"
#include "Parts/WaitEntity.h"
#include "Scenes/HNYGameInfoLayer.h"
#include "Utils/BitmapFontLabel.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"

namespace {

/// Records the platform requests the home field makes.
class RecordingOsUtils : public OsUtils {
public:
    // The counters stay with the test. setSharedUtils takes ownership of this object, so the test
    // has no handle left to ask and reads its own ints instead.
    RecordingOsUtils(int* adsWall, int* review) : m_adsWall(adsWall), m_review(review) {}
    void showAdsWall() override { ++*m_adsWall; }
    void showReviewView() override { ++*m_review; }

private:
    int* m_adsWall;
    int* m_review;
};

// The helpers look their objects up through the singletons on each call and cache nothing. Those
// that go through mainLayer() need a running scene, so startScene must come first; species() and
// raisingCount() read the data managers and do not need one.
class HomeFieldTest : public HomeFieldFixture {
protected:
    // Null for an index outside 0 to 19, as is spot(), so tests that probe the bounds compare with
    // nullptr before using the result.
    RoomSprite* room(int index) { return mainLayer()->getRoomSpriteByIdx(index); }
    WaitEntity* spot(int index) { return mainLayer()->getWaitEtByIdx(index); }
    BeeDataEntity* species(int id) { return BeeDataManager::sharedInstance()->getDataAtId(id); }
    // Counts the raising records, which are kept apart from the sprites in mainLayer()->getBees().
    // Buying and collecting have to change both, so the tests check both.
    size_t raisingCount() { return BeeDataManager::sharedInstance()->getCreateList().size(); }
    // A sprite without a frame gives an empty string, so a comparison fails with a readable
    // message instead of dereferencing null.
    static std::string frameOf(RoomSprite* r) {
        return r->getSpriteFrame() ? r->getSpriteFrame()->getName() : "";
    }
    /// The scene's message layer would play the queue as it fills; without it the queue keeps
    /// everything the home field put in.
    HNYGameScene* startSceneKeepingQueue() {
        // The layer is removed after play has started, so this suits messages queued by later
        // steps of the test.
        HNYGameScene* scene = startScene();
        scene->removeChildByTag(HNYGameScene::TAG_MSG_LAYER);
        return scene;
    }
    // Reading a type takes it off the queue, so a second call finds nothing. Tests drain once and
    // keep the vector, whose order is the order of playing.
    std::vector<int> drainMsgTypes() {
        std::vector<int> types;
        for (int t = MsgManager::sharedInstance()->getNextType(); t != MSG_TYPE_NONE;
             t = MsgManager::sharedInstance()->getNextType()) {
            types.push_back(t);
        }
        return types;
    }
    /// A returned buzzkin (restored, long past its interval) waiting at its spot.
    BaseBeeSprite* addReturnedBee(int speciesId) { return addBee(speciesId, 200.0, 100, true); }
    // Spends the whole balance first and then adds the amount, so the result does not depend on
    // what the test had before.
    void setHoney(int amount) {
        honey()->useMoney(honey()->getMoney());
        honey()->addMoney(amount);
    }
    // Aims at the waiting spot and not at the sprite. The record must already hold a valid spot
    // index, because spot() gives null otherwise; a restored buzzkin past its interval has one as
    // soon as addBee returns. The touch-down does the collecting, and the tap runs two frames.
    void tapSpotOf(BaseBeeSprite* bee) {
        const pollen::Vec2 p = spot(bee->getCreateEt()->getWaitIdx())->getPosition();
        tap(p.x, p.y);
    }
};

// --- Layout ------------------------------------------------------------------------------

struct RoomCase {
    // The room index, which is the order in which rooms become available, not the cell number. The
    // cells are noted beside the cases below.
    int index;
    float x, y;
    int order;
};

// The expected values fit five cells to a row: x = 55 + 48 * column, plus 24 on odd rows, y = 305
// + 32 * row, order = 20 - cell. Room 19 lies in cell 19, so row 3 and column 4: x = 55 + 192 + 24
// = 271, y = 305 + 96 = 401, order = 1. Lower rows therefore get the higher order.
TEST_F(HomeFieldTest, RoomsSitInTheirHoneycombCells) {
    startScene();
    const RoomCase cases[] = {
        {0, 151.f, 305.f, 18},  // cell 2
        {7, 103.f, 305.f, 19},  // cell 1
        {8, 79.f, 337.f, 15},   // cell 5: odd rows shift right
        {16, 55.f, 305.f, 20},  // cell 0
        {19, 271.f, 401.f, 1},  // cell 19
    };
    for (const RoomCase& c : cases) {
        RoomSprite* r = room(c.index);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getIndex(), c.index);
        EXPECT_NEAR(r->getPositionX(), c.x, 0.01) << "room " << c.index;
        EXPECT_NEAR(r->getPositionY(), c.y, 0.01) << "room " << c.index;
        EXPECT_EQ(r->getOrder(), c.order) << "room " << c.index;
    }
    // The valid indices are 0 to 19; one step past either end must give null and not a
    // neighbouring room.
    EXPECT_EQ(room(-1), nullptr);
    EXPECT_EQ(room(20), nullptr);
    EXPECT_EQ(spot(20), nullptr);
}

// One spot on one screen height. The width stays 320 in the test, so only the row distance may
// differ between cases with the same index.
struct SpotCase {
    float screenHeight;
    int index;
    float x, y;
    int order;
};

class WaitingSpotTest : public HomeFieldTest, public ::testing::WithParamInterface<SpotCase> {};

// The rows start at y 155 and are 28 apart at height 480 but 40 apart at 568. Spot 6 is in the
// second row, at 155 + 28 = 183 or 155 + 40 = 195; spot 19 is in the fourth, at 155 + 84 = 239 or
// 155 + 120 = 275. x and order do not change with the height.
TEST_P(WaitingSpotTest, RowsAreCloserOnShortScreens) {
    const SpotCase& c = GetParam();
    // Replaces the 320 x 480 window from SetUp. It has to happen before startScene, which builds
    // the layout for the size it finds.
    setScreen(320.f, c.screenHeight);
    startScene();
    WaitEntity* s = spot(c.index);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->getPosition().x, c.x, 0.01);
    EXPECT_NEAR(s->getPosition().y, c.y, 0.01);
    EXPECT_EQ(s->getOrder(), c.order);
    EXPECT_EQ(s->getState(), WAIT_STATE_FREE);
}

// Spots 6 and 19 appear at both heights, so a change that moves x or order along with the row
// distance shows up as well.
INSTANTIATE_TEST_SUITE_P(Screens, WaitingSpotTest,
                         ::testing::Values(SpotCase{480.f, 0, 120.f, 155.f, 15},
                                           SpotCase{480.f, 6, 160.f, 183.f, 11},
                                           SpotCase{480.f, 19, 280.f, 239.f, 4},
                                           SpotCase{568.f, 6, 160.f, 195.f, 11},
                                           SpotCase{568.f, 19, 280.f, 275.f, 4}));

// Nest level 2 shows seven rooms and three of them are bought: rooms 0 to 2 are empty, 3 to 6
// unbuilt and 7 to 19 hidden. Both values are set before the scene starts, so this checks the
// first layout and not an update.
TEST_F(HomeFieldTest, NestLevelShowsRoomsAndBoughtRoomsAreBuilt) {
    common()->setNestLevel(2);
    common()->setRoom(3);
    startScene();
    for (int i = 0; i < HNYGameMainLayer::ROOM_COUNT; ++i) {
        const RoomState expected =
            i < 3 ? ROOM_STATE_EMPTY : (i < 7 ? ROOM_STATE_UNBUILT : ROOM_STATE_HIDDEN);
        EXPECT_EQ(room(i)->getState(), expected) << "room " << i;
        EXPECT_EQ(room(i)->isVisible(), expected != ROOM_STATE_HIDDEN) << "room " << i;
    }
    EXPECT_EQ(frameOf(room(0)), "game_home_room.png");
    EXPECT_EQ(frameOf(room(3)), "game_home_room_none.png");
    EXPECT_FALSE(room(0)->getBarFrame()->isVisible());

    common()->setRoom(4);
    // setRoom changes the saved record alone; the sprites follow when updateRooms reads it again.
    // Room 3 turns from unbuilt to empty, and room 4 becomes the first unbuilt one.
    mainLayer()->updateRooms(true);
    EXPECT_EQ(room(3)->getState(), ROOM_STATE_EMPTY);
    EXPECT_EQ(room(4)->getState(), ROOM_STATE_UNBUILT);
}

// Pieces are added to those already there: one child at level 1, three at level 3, and seven at
// level 6, whose top level has two pieces. Repeating a level must not add children again.
TEST_F(HomeFieldTest, UpgradingTheNestStacksItsPiecesOnce) {
    startScene();
    NestSprite* nest = mainLayer()->getNestSprite();
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(nest->getChildrenCount(), 1u);
    common()->setNestLevel(3);
    // One call refreshes both the nest and the rooms: the room states checked below change without
    // a separate updateRooms.
    mainLayer()->updateNest();
    EXPECT_EQ(nest->getChildrenCount(), 3u);
    EXPECT_EQ(room(9)->getState(), ROOM_STATE_UNBUILT);  // 10 rooms at nest level 3
    EXPECT_EQ(room(10)->getState(), ROOM_STATE_HIDDEN);

    EXPECT_TRUE(nest->updateNest(8));  // drawn as level 6: two pieces for the top level
    EXPECT_EQ(nest->getChildrenCount(), 7u);
    EXPECT_EQ(nest->getLastLevel(), 6);
    // Lets the pop of the previous upgrade finish. Otherwise its action would still be running and
    // the zero count below would say nothing about the repeated call.
    run(0.2);
    // Level 8 was stored as 6, so asking for 6 is no change: the call returns false, adds no piece
    // and starts no action.
    EXPECT_FALSE(nest->updateNest(6));
    EXPECT_EQ(nest->getChildrenCount(), 7u);
    EXPECT_EQ(nest->numberOfRunningActions(), 0u);  // no pop
}

// --- Room looks ----------------------------------------------------------------------------

TEST_F(HomeFieldTest, RoomSignsShowTheGaugeWhileABuzzkinHoldsTheRoom) {
    startScene();
    RoomSprite* r = room(0);
    const struct {
        RoomState state;
        const char* frame;
        bool gauge;
    } looks[] = {{ROOM_STATE_OCCUPIED, "game_home_room.png", true},
                 {ROOM_STATE_AWAY, "game_home_sign_01.png", true},
                 {ROOM_STATE_RETURNED, "game_home_sign_02.png", true},
                 {ROOM_STATE_EMPTY, "game_home_room.png", false},
                 {ROOM_STATE_UNBUILT, "game_home_room_none.png", false}};
    for (const auto& look : looks) {
        // Tries to fill the gauge before the state changes, so that a scale of 0 afterwards shows
        // that setState resets it. In the first round the room is still empty and ignores the
        // value; from the second round on the previous look had a gauge.
        r->updateTimeScale(0.7f, false);
        r->setState(look.state);
        EXPECT_EQ(frameOf(r), look.frame) << look.state;
        EXPECT_EQ(r->getBarFrame()->isVisible(), look.gauge) << look.state;
        if (look.gauge) {
            EXPECT_FLOAT_EQ(r->getBar()->getScaleX(), 0.f) << look.state;
        }
    }
}

// The colour runs linearly from the start to the end colour, and progress is clamped to 0 to 1.
// Plain goes from (230, 255, 200) to (0, 255, 0), so 0.5 gives (115, 255, 100). Boosted goes from
// (230, 255, 255) to (0, 250, 255); its green at 0.5 is 252.5, cut to 252. A progress of 2 looks
// like 1, and -1 like 0.
TEST_F(HomeFieldTest, GaugeTurnsGreenOrBlueWithProgress) {
    startScene();
    RoomSprite* r = room(0);
    r->setState(ROOM_STATE_OCCUPIED);
    const struct {
        float progress;
        bool boosted;
        float scaleX;
        pollen::Color3B color;
    } cases[] = {{0.f, false, 0.f, {230, 255, 200}}, {0.5f, false, 0.5f, {115, 255, 100}},
                 {2.f, false, 1.f, {0, 255, 0}},     {0.5f, true, 0.5f, {115, 252, 255}},
                 {1.f, true, 1.f, {0, 250, 255}},    {-1.f, true, 0.f, {230, 255, 255}}};
    for (const auto& c : cases) {
        r->updateTimeScale(c.progress, c.boosted);
        EXPECT_FLOAT_EQ(r->getBar()->getScaleX(), c.scaleX) << c.progress;
        EXPECT_EQ(r->getBar()->getColor(), c.color) << c.progress << " " << c.boosted;
    }
    // The scale is 0 at this point, so the update to 0.5 below would be visible if an empty room
    // accepted it.
    r->setState(ROOM_STATE_EMPTY);
    r->updateTimeScale(0.5f, false);
    EXPECT_FLOAT_EQ(r->getBar()->getScaleX(), 0.f);  // an empty room keeps its gauge
}

// --- Buying ----------------------------------------------------------------------------------

struct BuyCase {
    const char* what;
    int species;
    int honey;
    unsigned int items;  // of item 1
    // Rooms taken by other buzzkins beforehand. A fresh record has three rooms, so 3 leaves none.
    int filledRooms;
    bool bought;
    int honeyAfter;
    unsigned int itemsAfter;
};

class BuyBeeTest : public HomeFieldTest, public ::testing::WithParamInterface<BuyCase> {};

// A purchase either happens completely or changes nothing: honey, item count, raising records and
// sprites are all compared, so a refusal found late must not have taken part of the price.
TEST_P(BuyBeeTest, ChecksRoomItemsAndHoneyBeforePaying) {
    const BuyCase& c = GetParam();
    startScene();
    // addBee goes around buyBee, so filling the rooms costs no honey and no items.
    for (int i = 0; i < c.filledRooms; ++i) addBee(1, 0.0, 100, false);
    setHoney(c.honey);
    TreasureDataEntity* item = TreasureDataManager::sharedInstance()->getDataAtId(1);
    item->setCount(c.items);
    // Taken after the rooms are filled, so the difference below comes from the purchase alone. It
    // also serves for the sprites, since each raising record on the field has one.
    const size_t before = raisingCount();

    EXPECT_EQ(mainLayer()->buyBee(c.species), c.bought) << c.what;
    EXPECT_EQ(honey()->getMoney(), c.honeyAfter) << c.what;
    EXPECT_EQ(item->getCount(), c.itemsAfter) << c.what;
    EXPECT_EQ(raisingCount(), before + (c.bought ? 1 : 0)) << c.what;
    EXPECT_EQ(mainLayer()->getBees().size(), before + (c.bought ? 1 : 0)) << c.what;
}

// Species 1 costs 10 honey (100 to 90); species 4 costs 70 honey and one of item 1 (100 to 30, 2
// to 1). The short cases use 9 and 69, one below the price, to pin the boundary. With the item
// there but honey short, the item must stay at 1.
INSTANTIATE_TEST_SUITE_P(
    Checks, BuyBeeTest,
    ::testing::Values(BuyCase{"plain recipe", 1, 100, 0, 0, true, 90, 0},
                      BuyCase{"honey short", 1, 9, 0, 0, false, 9, 0},
                      BuyCase{"no empty room", 1, 100, 0, 3, false, 100, 0},
                      BuyCase{"item short", 4, 100, 0, 0, false, 100, 0},
                      BuyCase{"item there, honey short", 4, 69, 1, 0, false, 69, 1},
                      BuyCase{"item recipe", 4, 100, 2, 0, true, 30, 1},
                      BuyCase{"unknown species", 99, 100, 0, 0, false, 100, 0}));

TEST_F(HomeFieldTest, BoughtBuzzkinIsBornNowInTheFirstEmptyRoom) {
    startScene();
    setHoney(100);
    // Set by hand so that the check below can see the purchase clear it.
    species(1)->setIsRecipeNew(true);
    ASSERT_TRUE(mainLayer()->buyBee(1));

    BeeCreateEntity* record = BeeDataManager::sharedInstance()->getCreateList().back().get();
    EXPECT_EQ(record->getId(), 1);
    EXPECT_EQ(record->getInterval(), 20);
    // No frame runs between buying and this check, so the virtual clock still shows the moment of
    // birth.
    EXPECT_EQ(record->getBornTime().seconds, m_clock.now().seconds);
    EXPECT_EQ(record->getRoomIdx(), 0);
    // A new buzzkin needs no catch-up tick; that flag is for buzzkins restored or brought back
    // from the background.
    EXPECT_FALSE(record->getIsTimeUpdate());
    EXPECT_EQ(room(0)->getState(), ROOM_STATE_OCCUPIED);
    EXPECT_FALSE(species(1)->getIsRecipeNew());
    EXPECT_TRUE(species(1)->getIsUpdated());
    EXPECT_EQ(countEffect("game_bee_born.mp3"), 1);
}

// --- Collecting -----------------------------------------------------------------------------

TEST_F(HomeFieldTest, CollectingBooksTheTripAndDropsTheRaisingRecord) {
    startSceneKeepingQueue();
    setHoney(0);
    BaseBeeSprite* bee = addReturnedBee(2);
    // Collecting takes the sprite out of the field's list. This reference keeps it alive for the
    // state check after the tap.
    pollen::RefPtr<BaseBeeSprite> keep(bee);
    // Read before the tap, because collecting drops the raising record from the data manager.
    const int roomIdx = bee->getCreateEt()->getRoomIdx();
    tapSpotOf(bee);

    BeeCollection* shown = HNYGameScene::sharedInstance()->getLastBeeCollection();
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->getHoney(), 0);
    // The balance was set to 0 above, so it must equal exactly the honey of the trip shown to the
    // player.
    EXPECT_EQ(honey()->getMoney(), shown->getHoney());
    EXPECT_EQ(common()->getExp(), shown->getExp());
    EXPECT_EQ(raisingCount(), 0u);
    EXPECT_TRUE(mainLayer()->getBees().empty());
    EXPECT_EQ(bee->getState(), BEE_STATE_THROW);
    EXPECT_EQ(countEffect("game_bee_collect.mp3"), 1);

    BeeDataEntity* s = species(2);
    EXPECT_EQ(s->getState(), BEE_DATA_STATE_COLLECTED);
    EXPECT_TRUE(s->getIsBeeNew());
    EXPECT_EQ(s->getCount(), 1);
    EXPECT_TRUE(common()->getIsMenuBookNew());
    EXPECT_TRUE(common()->getIsTabBeeNew());
    EXPECT_EQ(MsgManager::sharedInstance()->getNextNewBeeId(), 2);
    // The complete message must be absent here, since other species of the book are still
    // uncollected.
    const std::vector<int> types = drainMsgTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), MSG_TYPE_NEW_BEE), types.end());
    EXPECT_EQ(std::find(types.begin(), types.end(), MSG_TYPE_COMPLETE), types.end());

    // The room frees when the throw begins.
    tick();
    // The tap itself drops the record and the list entry, but the room is given back one tick
    // later. Code that looks for a free room right after collecting has to allow for that.
    EXPECT_EQ(room(roomIdx)->getState(), ROOM_STATE_EMPTY);
    EXPECT_EQ(mainLayer()->getEmptyRoom(), room(0));
}

TEST_F(HomeFieldTest, SecondTripOfAKnownSpeciesAnnouncesNothingNew) {
    startScene();
    // Marks the species as known before the trip, so that the booking does not count as a first
    // find.
    species(2)->setState(BEE_DATA_STATE_COLLECTED);
    tapSpotOf(addReturnedBee(2));
    EXPECT_EQ(MsgManager::sharedInstance()->getNewBeeIdCount(), 0u);
    EXPECT_FALSE(common()->getIsMenuBookNew());
}

TEST_F(HomeFieldTest, OneTouchCollectsSeveralWithOneSound) {
    // A fresh record has three rooms, and this test needs a fourth buzzkin in a room of its own.
    common()->setRoom(4);
    startScene();
    for (int i = 0; i < 4; ++i) addReturnedBee(1);
    std::vector<int> spots;
    for (const auto& bee : mainLayer()->getBees())
        spots.push_back(bee->getCreateEt()->getWaitIdx());
    ASSERT_EQ(spots, (std::vector<int>{0, 1, 2, 3}));
    // One row, 40 apart: a touch between spots 0 and 1 takes both, a slide the other two.
    touchDown(140.f, 155.f);
    // x 140 is 20 away from spot 0 at 120 and from spot 1 at 160, but 60 away from spot 2 at 200.
    // The move to 220 reaches spots 2 and 3 in the same way.
    EXPECT_EQ(mainLayer()->getBees().size(), 2u);
    EXPECT_EQ(countEffect("game_bee_collect.mp3"), 1);
    touchMove(220.f, 155.f);
    touchUp(220.f, 155.f);
    EXPECT_TRUE(mainLayer()->getBees().empty());
    EXPECT_EQ(raisingCount(), 0u);
    // The sound belongs to the touch event and not to the buzzkin: four collected, two events, two
    // sounds. The species count still rises by one for each trip.
    EXPECT_EQ(countEffect("game_bee_collect.mp3"), 2);
    EXPECT_EQ(species(1)->getCount(), 4);
}

TEST_F(HomeFieldTest, BuzzkinStillFlyingToItsSpotCanBeCollected) {
    startScene();
    // Born 59 s ago with an interval of 60 s, it has one second left. After the 4.2 s below its
    // age is 63.2 s, past the interval but not yet at its spot.
    BaseBeeSprite* bee = addBee(2, 59.0, 60, false);
    run(4.2);  // the flight back always takes 4 s
    ASSERT_EQ(bee->getState(), BEE_STATE_COLLECTED_IN);
    // The sprite's position is relative to its parent, while a touch is given in screen points, so
    // it is converted first.
    const pollen::Vec2 p = bee->getParent()->convertToWorldSpace(bee->getPosition());
    tap(p.x, p.y);
    EXPECT_TRUE(mainLayer()->getBees().empty());
    EXPECT_EQ(species(2)->getCount(), 1);
}

// How the trip was made. Both flags are passed to the catalogue for the expected draw, and the
// field has to arrive at the same values by itself.
struct TripCase {
    const char* what;
    bool tired;
    bool itemBoost;
};

class CollectTripTest : public HomeFieldTest, public ::testing::WithParamInterface<TripCase> {};

// Seeds the shared random generator, draws a trip directly from the catalogue, seeds it again with
// the same number and collects. Equal results show that the field books the trip as drawn. This
// depends on nothing else using the generator between the second seeding and the draw, so a new
// random call in the touch path would break the test.
TEST_P(CollectTripTest, ItemsAndHoneyAreTheOnesTheCatalogueDrew) {
    const TripCase& c = GetParam();
    startScene();
    setHoney(0);
    if (c.itemBoost) {
        // A one-hour entry that starts now, so the boost is still active when the trip is
        // collected.
        TimeEntity* entry = TimeEntity::create();
        entry->setStartTime(static_cast<long>(m_clock.now().seconds));
        entry->setTimeHours(1);
        common()->setTimeItemArr({entry});
    }
    // With an interval of 100 s, an age of 200 s is back but not yet tired, and 8000 s is tired.
    // The assertion below confirms it before the flag is used for the expected draw.
    BaseBeeSprite* bee = addBee(3, c.tired ? 8000.0 : 200.0, 100, true);
    ASSERT_EQ(bee->getIsTired(), c.tired);

    // Find a seed whose trip brings an item, draw the expected trip, then collect with it.
    uint32_t seed = 1;
    pollen::RefPtr<BeeCollection> expected;
    // Stops at the first seed whose trip brings an item, as the item checks would pass emptily
    // otherwise. The assertion after the loop catches a search that ends without one.
    for (; seed < 100; ++seed) {
        pollen::Random::getInstance()->seed(seed);
        expected = species(3)->getCollection(c.tired, c.itemBoost);
        if (!expected->getTreasureArr().empty()) break;
    }
    ASSERT_FALSE(expected->getTreasureArr().empty());
    pollen::Random::getInstance()->seed(seed);
    tapSpotOf(bee);

    EXPECT_EQ(honey()->getMoney(), expected->getHoney()) << c.what;
    EXPECT_EQ(common()->getExp(), expected->getExp()) << c.what;
    std::map<int, unsigned int> counts;
    // The same item can appear in several entries of a trip, so the counts are summed per id
    // before they are compared with the stock.
    for (const auto& t : expected->getTreasureArr()) counts[t->getId()] += t->getCount();
    for (const auto& [id, count] : counts) {
        TreasureDataEntity* item = TreasureDataManager::sharedInstance()->getDataAtId(id);
        EXPECT_EQ(item->getCount(), count) << c.what << " item " << id;
        EXPECT_EQ(item->getState(), TREASURE_DATA_STATE_FOUND);
    }
}

INSTANTIATE_TEST_SUITE_P(Trips, CollectTripTest,
                         ::testing::Values(TripCase{"plain", false, false},
                                           TripCase{"tired", true, false},
                                           TripCase{"item boost", false, true}));

TEST_F(HomeFieldTest, LevelUpWithoutReleasesQueuesTheMessageAndTutorialStepSix) {
    startSceneKeepingQueue();
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    // SetUp marks the tutorial as already offered, so this test starts it itself and walks it to
    // step 4. The trip then has to bring the remaining two steps.
    scene->startTutorial(TUTORIAL_TYPE_FIRST);
    for (int step = 2; step <= 4; ++step) scene->nextTutorial(TUTORIAL_TYPE_FIRST, step);
    // A known species queues no new-buzzkin message, so the level-up message must come first.
    species(1)->setState(BEE_DATA_STATE_COLLECTED);
    // One point below the threshold of level 2, so even a trip worth a single point raises the
    // level.
    common()->setExp(HNYCommonInfoEntity::getLevelExp(2) - 1);

    tapSpotOf(addReturnedBee(1));  // returning brings step 5, the level-up step 6
    EXPECT_EQ(common()->getLevel(), 2);
    const std::vector<int> types = drainMsgTypes();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types[0], MSG_TYPE_LEVEL_UP);
    EXPECT_EQ(std::count(types.begin(), types.end(), MSG_TYPE_NEW_BEE), 0);
    // Level 2 releases a recipe: the recipe button gets its mark.
    EXPECT_TRUE(common()->getIsMenuRecipeNew());
    // Nothing for the shop is released at level 2, so its marks have to stay off.
    EXPECT_FALSE(common()->getIsMenuShopNew());
    EXPECT_FALSE(common()->getIsTabShopNew());
    EXPECT_FALSE(common()->getIsTabDiaUseNew());
    EXPECT_EQ(scene->getTutorialStep(), 6);
    // The information bar shows the new level and the recipe button's mark.
    HNYGameInfoLayer* info = scene->getInfoLayer();
    EXPECT_EQ(info->getStatusLabel(HNYGameInfoLayer::TAG_LEVEL_LABEL)->getString(), "2");
    EXPECT_TRUE(info->getChildByTag(HNYGameInfoLayer::TAG_RECIPE_NEW)->isVisible());
}

TEST_F(HomeFieldTest, LevelUpThatReleasesADiamondOfferMarksTheShop) {
    startScene();
    species(1)->setState(BEE_DATA_STATE_COLLECTED);
    // Level and experience are set as a pair: level 4 with one point missing to level 5. The next
    // trip then makes exactly the step that releases the offer.
    common()->setLevel(4);
    common()->setExp(HNYCommonInfoEntity::getLevelExp(5) - 1);
    tapSpotOf(addReturnedBee(1));
    EXPECT_EQ(common()->getLevel(), 5);
    EXPECT_TRUE(common()->getIsTabDiaUseNew());
    EXPECT_TRUE(common()->getIsMenuShopNew());
}

// The diamond-use locks are worked out when the game starts, not only when the shop opens.
TEST_F(HomeFieldTest, LevelUpMarksTheDiamondShopBeforeTheShopEverOpened) {
    // Set before the scene starts, so that the locks are worked out for level 5. Offer 4 is still
    // locked then, and reaching level 6 can mark it as new.
    common()->setLevel(5);
    common()->setExp(HNYCommonInfoEntity::getLevelExp(6) - 1);
    startScene();
    species(1)->setState(BEE_DATA_STATE_COLLECTED);
    tapSpotOf(addReturnedBee(1));
    EXPECT_EQ(common()->getLevel(), 6);
    EXPECT_TRUE(DiaUseDataManager::sharedInstance()->getDataAtId(4)->getIsNew());
    EXPECT_TRUE(common()->getIsTabDiaUseNew());
    EXPECT_TRUE(common()->getIsMenuShopNew());
    EXPECT_TRUE(HNYGameScene::sharedInstance()
                    ->getInfoLayer()
                    ->getChildByTag(HNYGameInfoLayer::TAG_SHOP_NEW)
                    ->isVisible());
}

TEST_F(HomeFieldTest, LastNewSpeciesCompletesTheBook) {
    startSceneKeepingQueue();
    // Marks every species but 2 as collected, so that one more first find fills the book.
    for (const auto& data : BeeDataManager::sharedInstance()->getList()) {
        if (data->getId() != 2)
            static_cast<BeeDataEntity*>(data.get())->setState(BEE_DATA_STATE_COLLECTED);
    }
    tapSpotOf(addReturnedBee(2));
    const std::vector<int> types = drainMsgTypes();
    // Guards the index below: size() is unsigned, so subtracting 2 from a shorter list would wrap
    // around.
    ASSERT_GE(types.size(), 2u);
    // Looks at the end of the queue, since other messages of the same trip may come earlier. The
    // new buzzkin is announced before the completed book.
    EXPECT_EQ(types[types.size() - 2], MSG_TYPE_NEW_BEE);
    EXPECT_EQ(types.back(), MSG_TYPE_COMPLETE);
}

// A record whose species has no catalogue entry must still leave the field and free its record, or
// it would stay there for good. It earns no honey and leaves a log line.
TEST_F(HomeFieldTest, UnknownSpeciesLeavesWithoutBooking) {
    startScene();
    const int before = honey()->getMoney();
    BaseBeeSprite* bee = addReturnedBee(77);
    tapSpotOf(bee);
    EXPECT_TRUE(mainLayer()->getBees().empty());
    EXPECT_EQ(raisingCount(), 0u);
    EXPECT_EQ(honey()->getMoney(), before);
    EXPECT_TRUE(hasLog("unknown species 77"));
}

// --- Taps through touches --------------------------------------------------------------------

TEST_F(HomeFieldTest, SlidingFingerTapsOncePerVisit) {
    startScene();
    BaseBeeSprite* bee = addBee(1, 0.0, 100, false);
    run(1.0);  // let the birth jump end
    const pollen::Vec2 p = bee->getPosition();
    auto taps = [&] { return bee->getCreateEt()->getTouchCnt(); };

    touchDown(p.x, p.y);
    EXPECT_EQ(taps(), 1);
    int ripples = 0;
    // Ripples are found by their tag, 12, among the layer's children; the comparison adds 1 for a
    // match and 0 otherwise.
    for (pollen::Node* child : mainLayer()->getChildren()) ripples += child->getTag() == 12;
    EXPECT_EQ(ripples, 2);  // the finger's and the tap's
    touchMove(p.x + 10.f, p.y);
    EXPECT_EQ(taps(), 1);
    touchMove(p.x + 60.f, p.y);
    touchMove(p.x, p.y + 5.f);
    EXPECT_EQ(taps(), 2);
    touchUp(p.x, p.y);
    EXPECT_EQ(taps(), 2);
    EXPECT_FALSE(bee->getIsTouched());
    tap(p.x, p.y);
    EXPECT_EQ(taps(), 3);
    run(0.4);
    ripples = 0;
    for (pollen::Node* child : mainLayer()->getChildren()) ripples += child->getTag() == 12;
    EXPECT_EQ(ripples, 0);  // each ripple removes itself
}

TEST_F(HomeFieldTest, CancelledTouchClearsTaps) {
    startScene();
    BaseBeeSprite* bee = addBee(1, 0.0, 100, false);
    run(1.0);
    touchDown(bee->getPositionX(), bee->getPositionY());
    ASSERT_TRUE(bee->getIsTouched());
    // A cancelled touch gets no touch-up, so the cancel handler has to clear the flag itself.
    touchCancel(bee->getPositionX(), bee->getPositionY());
    EXPECT_FALSE(bee->getIsTouched());
}

TEST_F(HomeFieldTest, TouchBeforePlayStartsIsIgnoredButMovesCount) {
    // Built by hand because startScene would run until play has begun. The frame of length 0 lets
    // the scene enter without time passing, and the two touch frames below add about 0.03 s, less
    // than the 0.2 s before play.
    HNYGameScene* scene = HNYGameScene::createSharedInstance();
    pollen::Director::getInstance()->runWithScene(scene);
    pollen::Director::getInstance()->mainLoop(0.f);
    ASSERT_EQ(scene->getGameState(), GAME_STATE_NONE);
    BaseBeeSprite* bee = addReturnedBee(1);
    const pollen::Vec2 p = spot(bee->getCreateEt()->getWaitIdx())->getPosition();
    touchDown(p.x, p.y);
    EXPECT_EQ(mainLayer()->getBees().size(), 1u);
    // The move handler does not wait for play to start, so the same point that was ignored on
    // touch-down now collects.
    touchMove(p.x, p.y);
    EXPECT_TRUE(mainLayer()->getBees().empty());
}

// --- Promotion sprite and review ----------------------------------------------------------

TEST_F(HomeFieldTest, PromotionSlidesInWhileABuzzkinIsOut) {
    int adsWall = 0;
    int review = 0;
    OsUtils::setSharedUtils(std::make_unique<RecordingOsUtils>(&adsWall, &review));
    startScene();
    PrSprite* pr = mainLayer()->getPrSprite();
    const float top = Utils::getScreenSize().height - 75.f;
    run(1.1);
    EXPECT_FALSE(mainLayer()->getIsPrShown());
    EXPECT_NEAR(pr->getPositionX(), -30.f, 0.01);

    BaseBeeSprite* bee = addBee(1, 0.0, 100, false);
    run(2.2);
    EXPECT_TRUE(mainLayer()->getIsPrShown());
    EXPECT_NEAR(pr->getPositionX(), 30.f, 0.01);
    EXPECT_NEAR(pr->getPositionY(), top, 0.01);

    tap(30.f, top);
    EXPECT_EQ(adsWall, 1);
    // The tap on the promotion sprite must not reach the buzzkin as well.
    EXPECT_EQ(bee->getCreateEt()->getTouchCnt(), 0);

    // Nothing growing any more: it slides back out.
    m_clock.advance(200.0);
    // Only the clock jumped, and no foreground notification was sent, so the buzzkin flies back
    // the normal way. Seven seconds cover that 4 s flight and the slide out.
    run(7.0);
    // Relies on the order of the state enum: flying to the spot and the states after it count as
    // returned.
    EXPECT_GE(bee->getState(), BEE_STATE_COLLECTED_IN);
    EXPECT_FALSE(mainLayer()->getIsPrShown());
    EXPECT_NEAR(pr->getPositionX(), -30.f, 0.01);
}

TEST_F(HomeFieldTest, ReviewIsAskedOnceAtLevelTenWithAnEmptyField) {
    int adsWall = 0;
    int review = 0;
    OsUtils::setSharedUtils(std::make_unique<RecordingOsUtils>(&adsWall, &review));
    common()->setLevel(10);
    startScene();
    BaseBeeSprite* bee = addReturnedBee(1);
    // Touches an empty corner. The request is considered on touches, so the test needs one that
    // collects nothing.
    tap(10.f, 10.f);
    EXPECT_EQ(review, 0);  // a buzzkin is on the field
    // Collecting the last buzzkin empties the field, and the same tap already brings the request.
    tapSpotOf(bee);
    EXPECT_EQ(review, 1);
    // This flag in the record is what keeps the second tap in the corner from asking again.
    EXPECT_TRUE(common()->isReview);
    tap(10.f, 10.f);
    EXPECT_EQ(review, 1);
}

TEST_F(HomeFieldTest, ReviewWaitsForLevelTen) {
    int adsWall = 0;
    int review = 0;
    OsUtils::setSharedUtils(std::make_unique<RecordingOsUtils>(&adsWall, &review));
    // One level below the limit, with the field empty, so the level is the only condition not met.
    common()->setLevel(9);
    startScene();
    tap(10.f, 10.f);
    EXPECT_EQ(review, 0);
    EXPECT_FALSE(common()->isReview);
}

// --- Restoring ------------------------------------------------------------------------------

TEST_F(HomeFieldTest, EnteringRestoresRaisingRecordsWithCatchUpTicks) {
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    BeeCreateEntity* waiting = makeRecord(1, 500.0, 100);
    waiting->setRoomIdx(1);
    waiting->setWaitIdx(2);
    BeeCreateEntity* badRoom = makeRecord(1, 10.0, 100);
    badRoom->setRoomIdx(25);
    BeeCreateEntity* sameRoom = makeRecord(1, 10.0, 100);
    sameRoom->setRoomIdx(1);
    // The order matters: the waiting record comes first and keeps room 1, which makes the third
    // record the one that has to move.
    for (BeeCreateEntity* r : {waiting, badRoom, sameRoom}) bees->addCreateEntity(r);

    startScene();
    ASSERT_EQ(mainLayer()->getBees().size(), 3u);
    EXPECT_EQ(waiting->getWaitIdx(), 2);
    EXPECT_EQ(spot(2)->getState(), WAIT_STATE_TAKEN);
    EXPECT_EQ(spot(0)->getState(), WAIT_STATE_FREE);
    // startScene runs for 0.25 s, far less than the 4 s flight, so being at the spot already shows
    // that the catch-up tick skipped it.
    EXPECT_EQ(mainLayer()->getBees()[0]->getState(), BEE_STATE_COLLECTED);
    EXPECT_EQ(room(1)->getState(), ROOM_STATE_RETURNED);
    EXPECT_EQ(badRoom->getRoomIdx(), 0);
    EXPECT_EQ(sameRoom->getRoomIdx(), 2);
    EXPECT_EQ(room(2)->getState(), ROOM_STATE_OCCUPIED);
    // Restoring also goes through the creation of sprites, but the birth sound belongs to new
    // buzzkins.
    EXPECT_EQ(countEffect("game_bee_born.mp3"), 0);
}

TEST_F(HomeFieldTest, ReturningToTheForegroundCatchesEveryBuzzkinUp) {
    startScene();
    BaseBeeSprite* a = addBee(1, 0.0, 100, false);
    BaseBeeSprite* b = addBee(1, 10.0, 100, false);
    // The notification is delivered during this call, so the flags can be read without running a
    // frame.
    pollen::NotificationCenter::getInstance()->postNotification(NOTIFICATION_ENTER_FOREGROUND);
    EXPECT_TRUE(a->getIsTimeUpdate());
    EXPECT_TRUE(b->getIsTimeUpdate());
    // Away for a while: the catch-up puts it straight at its spot.
    m_clock.advance(150.0);
    tick();
    // With an age of 150 s against an interval of 100 s, a normal tick would start the 4 s flight;
    // the catch-up tick ends in the waiting state at once.
    EXPECT_EQ(a->getState(), BEE_STATE_COLLECTED);
}

}  // namespace
