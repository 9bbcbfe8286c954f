// The species catalogue: the rule of one trip, booking a trip, the release pass, collection
// counts and the stored progress of a species.

#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>

#include "Data/BeeDataManager.h"
#include "Data/MsgManager.h"
#include "Data/TreasureDataManager.h"
#include "GameTestFixture.h"

namespace {

/// Hands out prepared values in order; fails the test when a value is out of the asked range
/// or the script runs dry.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::deque<int> values) : m_values(std::move(values)) {}
    // Both ends of the range count: a request for n accepts 0 to n. A dry script fails the test
    // but still returns 0, so the trip can finish.
    int operator()(int n) {
        if (m_values.empty()) {
            ADD_FAILURE() << "random source ran dry";
            return 0;
        }
        int v = m_values.front();
        m_values.pop_front();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, n) << "scripted value above the range asked for";
        return v;
    }
    // Lets trip() notice values that were never asked for, the opposite mistake to running dry.
    size_t left() const { return m_values.size(); }

private:
    std::deque<int> m_values;
};

// Keeps draw order and repeats, so an item drawn twice is listed twice.
std::vector<int> itemIds(const BeeCollection* c) {
    std::vector<int> ids;
    for (const auto& t : c->getTreasureArr()) ids.push_back(t->getId());
    return ids;
}

int itemExp(int id) {
    return TreasureDataManager::sharedInstance()->getDataAtId(id)->getExp();
}

/// A species built by hand: recipe honey, status honey and luck, items and get-percent list.
BeeDataEntity* makeSpecies(int recipeHoney, int statusHoney, int ruckey,
                           std::vector<std::array<int, 3>> items, std::array<int, 5> percents) {
    BeeDataEntity* bee = BeeDataEntity::create();
    bee->setId(90);
    bee->setRecipe(BeeRecipe::create(1, recipeHoney));
    bee->setStatusHoney(statusHoney);
    bee->setStatusRuckey(ruckey);
    for (const auto& it : items) bee->addTreasureData(it[0], it[1], it[2]);
    // Percents left out by a caller are 0. Both {100} and {0} lead to a single item draw, so
    // trailing zeros add no draws while a leading zero still does.
    bee->setTreasureGetPersent(percents[0], percents[1], percents[2], percents[3], percents[4]);
    return bee;
}

}  // namespace

class BeeTripTest : public GameTestFixture {
protected:
    BeeDataEntity* species(unsigned id) {
        return BeeDataManager::sharedInstance()->getDataAtId(id);
    }
    // The values are one luck number followed by one r for each item draw. The script must match
    // exactly: too few values fail in ScriptedRandom, too many fail in the check below.
    BeeCollection* trip(BeeDataEntity* bee, std::deque<int> values, bool tired = false,
                        bool boost = false, float rate = 0.f) {
        ScriptedRandom rnd(std::move(values));
        // std::ref matters here. Passing rnd by value would use up a copy, and left() would still
        // report the full script.
        BeeCollection* c = bee->getCollection(tired, boost, rate, std::ref(rnd));
        EXPECT_EQ(rnd.left(), 0u) << "the trip drew fewer numbers than scripted";
        return c;
    }
};

// Species 3 against its worked example: luck first, then one r per get-percent entry (100, 5).
TEST_F(BeeTripTest, WorkedExampleOfSpeciesThree) {
    struct Case {
        // Trips finished before this one, so 19 stands for the 20th trip.
        int completedTrips;
        int luck, r1, r2;
        bool tired, boost;
        int honey;
        std::vector<int> items;
    };
    // In the first draw r from 0 to 60 is item 1 and 61 to 70 is item 2. In the second, at 5
    // percent, 0 to 3 is item 1 and 4 is item 2. With the boost the second draw runs at 10
    // percent, so 0 to 6 is item 1 and 7 is item 2.
    const Case cases[] = {
        {0, 0, 60, 100, false, false, 59, {1}},    // last value of item 1's share
        {0, 1, 0, 3, false, false, 60, {1, 1}},    // second draw: shares 3 and 1
        {0, 0, 61, 4, false, false, 59, {}},       // item 2 before trip 20 gives nothing
        {18, 0, 70, 4, false, false, 59, {}},      // 18 trips done: still too early
        {19, 0, 61, 4, false, false, 59, {2, 2}},  // the 20th trip may give item 2
        {19, 0, 70, 5, false, false, 59, {2}},     // share of item 2 ends at 70 and at 4
        {19, 1, 71, 100, false, false, 60, {}},    // above every share
        {0, 0, 100, 100, true, false, 53, {}},     // tired: floor(59 * 0.9)
        {0, 1, 100, 100, true, false, 54, {}},     // tired: floor(60 * 0.9)
        {19, 0, 100, 6, false, true, 59, {1}},     // boosted second draw: shares 6 and 1
        {19, 0, 100, 7, false, true, 59, {2}},    {19, 0, 100, 8, false, true, 59, {}},
    };
    BeeDataEntity* bee = species(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trips " << c.completedTrips << " luck " << c.luck
                                        << " r " << c.r1 << "," << c.r2);
        // The same catalogue species serves every row. That works because a draw leaves it
        // unchanged, so the count is all that needs setting.
        bee->setCount(c.completedTrips);
        BeeCollection* result = trip(bee, {c.luck, c.r1, c.r2}, c.tired, c.boost);
        EXPECT_EQ(result->getHoney(), c.honey);
        EXPECT_EQ(itemIds(result), c.items);
        // Experience is the honey brought home, after any tired cut, plus the experience of each
        // item. An item drawn twice adds its value twice.
        long exp = c.honey;
        for (int id : c.items) exp += itemExp(id);
        EXPECT_EQ(result->getExp(), exp);
        // Two draws of one item stay two entries of count 1 and are not merged into one of count
        // 2.
        for (const auto& t : result->getTreasureArr()) EXPECT_EQ(t->getCount(), 1);
    }
}

TEST_F(BeeTripTest, DrawingChangesNoState) {
    BeeDataEntity* bee = species(3);
    // Both draws hit item 1, so there is something that could be booked. Counts, flags and
    // messages may change only in addCollection().
    trip(bee, {0, 0, 0});
    EXPECT_EQ(bee->getCount(), 0);
    EXPECT_FALSE(bee->getIsUpdated());
    EXPECT_EQ(TreasureDataManager::sharedInstance()->getDataAtId(1)->getCount(), 0u);
    EXPECT_EQ(MsgManager::sharedInstance()->getTypeCount(), 0u);
}

TEST_F(BeeTripTest, LockedEntryEndsTheDrawInsteadOfFallingThrough) {
    // Shares 60, 10 (from trip 20), 30: r = 65 lands on the locked middle entry.
    BeeDataEntity* bee = makeSpecies(0, 1, 0, {{1, 60, 0}, {2, 10, 20}, {3, 30, 0}}, {100});
    EXPECT_TRUE(itemIds(trip(bee, {0, 65})).empty());
    // 71 is the first r of the third share, just past the locked range of 61 to 70.
    EXPECT_EQ(itemIds(trip(bee, {0, 71})), std::vector<int>{3});
    // With 19 trips done this one is number 20, which opens the middle entry.
    bee->setCount(19);
    EXPECT_EQ(itemIds(trip(bee, {0, 65})), std::vector<int>{2});
}

// No trip has been completed and drawing does not raise the count, so both calls are trip number
// 1. r = 50 ends the share of item 4 and r = 100 ends that of item 5.
TEST_F(BeeTripTest, ReleaseCountsZeroAndOneBothMeanTheFirstTrip) {
    BeeDataEntity* bee = makeSpecies(0, 1, 0, {{4, 50, 0}, {5, 50, 1}}, {100});
    EXPECT_EQ(itemIds(trip(bee, {0, 50})), std::vector<int>{4});
    EXPECT_EQ(itemIds(trip(bee, {0, 100})), std::vector<int>{5});
}

// With factor 0 both shares end at 0. r = 0 still lies within the first one, and the first match
// wins, so item 6 is never reached.
TEST_F(BeeTripTest, ZeroFactorStillGivesTheFirstEntryOnRZero) {
    BeeDataEntity* bee = makeSpecies(0, 1, 0, {{5, 60, 0}, {6, 40, 0}}, {0});
    EXPECT_EQ(itemIds(trip(bee, {0, 0})), std::vector<int>{5});
    EXPECT_TRUE(itemIds(trip(bee, {0, 1})).empty());
}

TEST_F(BeeTripTest, SpeciesOneAndTwoNeverBringItems) {
    for (unsigned id : {1u, 2u}) {
        // r = 0 is the hardest case, since it hits the first entry of a list even at factor 0.
        for (int r : {0, 50, 100}) {
            EXPECT_TRUE(itemIds(trip(species(id), {1, r})).empty()) << "species " << id;
        }
    }
}

// Doubling stops at 1.0 so that a share never outgrows its table value. Uncapped, 60 percent would
// become 1.2 and stretch a share of 60 to 72.
TEST_F(BeeTripTest, ItemBoostDoublesTheFactorUpToOne) {
    struct Case {
        int percent;
        bool boost;
        int lastHit;  // largest r that still gives the single 60-share entry
    };
    const Case cases[] = {
        {100, false, 60}, {100, true, 60},  // 200 is capped at factor 1.0
        {60, false, 36},  {60, true, 60},   // 120 is capped as well
        {40, false, 24},  {40, true, 48},   // factor 0.8
        {5, false, 3},    {5, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << (c.boost ? " boosted" : ""));
        BeeDataEntity* bee = makeSpecies(0, 1, 0, {{1, 60, 0}}, {c.percent});
        // Tests both sides of the edge: the last r that hits and the next one that misses. At 40
        // percent boosted that is 60 * 0.8 = 48, then 49.
        EXPECT_EQ(itemIds(trip(bee, {0, c.lastHit}, false, c.boost)), std::vector<int>{1});
        EXPECT_TRUE(itemIds(trip(bee, {0, c.lastHit + 1}, false, c.boost)).empty());
    }
}

TEST_F(BeeTripTest, MetalSpeciesReturnsLessThanItsRecipe) {
    BeeDataEntity* bee = species(23);
    // The scripts below hold one luck value and five r values, so they fit only a list of five
    // entries.
    ASSERT_EQ(bee->getTreasureGetPercentList().size(), 5u);
    EXPECT_EQ(trip(bee, {0, 100, 100, 100, 100, 100})->getHoney(), 1180);
    // Luck is added to the honey one for one, so 6 more luck gives 6 more honey. ScriptedRandom
    // also confirms that 6 lies within the luck range of this species.
    EXPECT_EQ(trip(bee, {6, 100, 100, 100, 100, 100})->getHoney(), 1186);
    EXPECT_LT(trip(bee, {6, 100, 100, 100, 100, 100})->getHoney(), bee->getRecipe()->getHoney());
}

TEST_F(BeeTripTest, FlowerFieldRateComesFromThePlayerRecord) {
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    BeeDataEntity* bee = makeSpecies(0, 10, 0, {}, {0});
    // Each level above the first adds a tenth. Level 4 is the delicate one: 1.3 has no exact
    // binary form, so a product a hair below 13 would be cut to 12.
    const int expected[] = {10, 11, 12, 13, 14, 15};  // level 4 gives 13, not 12
    for (int level = 1; level <= 6; ++level) {
        common->setGroundLevel(level);
        EXPECT_EQ(trip(bee, {0, 0}, false, false, common->getGroundLevelPlusRate())->getHoney(),
                  expected[level - 1])
            << "flower field " << level;
    }
    common->setGroundLevel(4);
    pollen::Random::getInstance()->seed(7);
    // The short form takes the rate from the player record and its numbers from the shared random
    // source. With no luck and no items the result is 13 whatever the seed.
    EXPECT_EQ(bee->getCollection(false, false)->getHoney(), 13);
}

// The single-precision products equal exact decimal arithmetic over every value the tables
// produce (status honey plus luck from -20 to 72): base = floor(v * (9 + g) / 10), and tired
// honey = floor(h * 9 / 10) up to 20000.
TEST_F(BeeTripTest, SinglePrecisionMatchesDecimalArithmetic) {
    for (int g = 1; g <= 6; ++g) {
        // Built in single precision on purpose, because the rounding of this value is part of what
        // is tested.
        const float rate = static_cast<float>(g - 1) * 0.1f;
        for (int v = -20; v <= 72; ++v) {
            BeeDataEntity* bee = makeSpecies(0, v, 0, {}, {0});
            // floor() and a plain cast differ below zero. For v = -1 at level 2 the value is -1.1,
            // which floors to -2 but would be cut to -1.
            const int exact = static_cast<int>(std::floor(v * (9 + g) / 10.0));
            ASSERT_EQ(trip(bee, {0, 0}, false, false, rate)->getHoney(), exact)
                << "value " << v << " flower field " << g;
        }
        // Frees the objects of the 93 values just tried. Nothing created before this point is used
        // after it.
        pollen::AutoreleasePool::getInstance()->clear();
    }
    for (int honey = 0; honey <= 20000; ++honey) {
        BeeDataEntity* bee = makeSpecies(honey, 0, 0, {}, {0});
        BeeCollection* c = trip(bee, {0, 100}, true);
        // Honey is never negative here, so integer division rounds down just as floor() would. For
        // 59 it gives 531 / 10 = 53.
        ASSERT_EQ(c->getHoney(), honey * 9 / 10) << "honey " << honey;
        ASSERT_EQ(c->getExp(), honey * 9 / 10);
        // Runs after the last use of bee and c, because clearing the pool may free them.
        if (honey % 1000 == 0) pollen::AutoreleasePool::getInstance()->clear();
    }
}

// 10 * 0.9 is exactly 9 in decimal, but 0.9f lies slightly below 0.9, so a careless cast could
// give 8. Experience follows the reduced honey, not the original 10.
TEST_F(BeeTripTest, TiredTenHoneyBringsNineAndNineExperience) {
    BeeDataEntity* bee = makeSpecies(0, 10, 0, {}, {0});
    BeeCollection* c = trip(bee, {0, 0}, true);
    EXPECT_EQ(c->getHoney(), 9);
    EXPECT_EQ(c->getExp(), 9);
}

// Over many seeded trips the draws of species 3 follow the shares 61/101 and 10/101 in the
// first draw and 4/101 and 1/101 in the second; honey is 59 or 60 half of the time each.
TEST_F(BeeTripTest, ItemDrawHasTheShapeOfTheShares) {
    BeeDataEntity* bee = species(3);
    const int trips = 20000;
    // Adds to the caller's map and counter without clearing them, so each run needs fresh ones.
    auto run = [&](int completed, std::map<int, int>& items, int& honey60) {
        bee->setCount(completed);
        for (int i = 0; i < trips; ++i) {
            BeeCollection* c = bee->getCollection(false, false);
            if (c->getHoney() == 60) ++honey60;
            for (int id : itemIds(c)) ++items[id];
            // The species belongs to the catalogue and outlives this; the collection c is already
            // finished with.
            if (i % 1000 == 0) pollen::AutoreleasePool::getInstance()->clear();
        }
    };
    // Each trip makes two independent draws; p1 and p2 are an item's chances in each.
    auto near = [&](int observed, double p1, double p2) {
        // The variances of the two draws add up because the draws are independent. Item 1 has a
        // mean of 20000 * 65 / 101, about 12871, and a deviation of about 74, so the check allows
        // about 372 either way.
        const double mean = trips * (p1 + p2);
        const double sd = std::sqrt(trips * (p1 * (1 - p1) + p2 * (1 - p2)));
        EXPECT_NEAR(observed, mean, 5 * sd) << "expected about " << mean;
    };
    std::map<int, int> items;
    int honey60 = 0;
    run(19, items, honey60);
    // r takes 101 values, 0 to 100. A share of 60 covers 61 of them because it includes 0, while a
    // share of 10 that starts at 61 covers just 10.
    near(items[1], 61.0 / 101, 4.0 / 101);
    near(items[2], 10.0 / 101, 1.0 / 101);
    near(honey60, 0.5, 0.0);
    std::map<int, int> early;
    honey60 = 0;
    run(0, early, honey60);
    near(early[1], 61.0 / 101, 4.0 / 101);
    // Exactly zero, with no tolerance: before trip 20 the entry is locked, so no r can give item
    // 2.
    EXPECT_EQ(early[2], 0);
}

class BeeBookingTest : public GameTestFixture {
protected:
    BeeDataEntity* species(unsigned id) {
        return BeeDataManager::sharedInstance()->getDataAtId(id);
    }
    TreasureDataEntity* item(unsigned id) {
        return TreasureDataManager::sharedInstance()->getDataAtId(id);
    }
    // Honey and experience are fixed at 100. A repeated id is added as a separate entry of count
    // 1, the same form a drawn trip has.
    static BeeCollection* collectionOf(std::vector<int> ids) {
        BeeCollection* c = BeeCollection::create(100, 100);
        for (int id : ids) c->addTreasure(BeeTreasure::create(id, 1));
        return c;
    }
    // Empties the whole queue while counting, including messages of other types. A second call
    // therefore sees only what was queued since the first.
    int pendingOf(int type) {
        int n = 0;
        for (int t; (t = MsgManager::sharedInstance()->getNextType()) != MSG_TYPE_NONE;)
            n += t == type;
        return n;
    }
};

TEST_F(BeeBookingTest, BooksTripCountAndItemsOnSpeciesAndCatalogue) {
    BeeDataEntity* bee = species(7);
    // Item 4 comes twice and out of list order, so booking has to match entries by item id and add
    // up the repeats.
    bee->addCollection(collectionOf({4, 6, 4}));
    EXPECT_EQ(bee->getCount(), 1);
    EXPECT_TRUE(bee->getIsUpdated());
    const auto& list = bee->getTreasureList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->getCount(), 2);  // item 4
    EXPECT_TRUE(list[0]->getIsUpdated());
    EXPECT_EQ(list[1]->getCount(), 0);  // item 5
    EXPECT_FALSE(list[1]->getIsUpdated());
    EXPECT_EQ(list[2]->getCount(), 1);  // item 6
    EXPECT_EQ(item(4)->getCount(), 2u);
    EXPECT_EQ(item(4)->getTotalCount(), 2u);
    EXPECT_TRUE(item(4)->getIsUpdated());
    EXPECT_EQ(item(5)->getState(), TREASURE_DATA_STATE_NONE);

    // A trip without items still counts as a trip, which matters for entries that open at a given
    // trip number.
    bee->addCollection(collectionOf({}));
    EXPECT_EQ(bee->getCount(), 2);
}

TEST_F(BeeBookingTest, FirstFindQueuesOneMessageAndMarksTheBook) {
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    BeeDataEntity* bee = species(3);
    // The first of the two moves the item from NONE to FOUND and queues the message. The second
    // finds it already FOUND and only raises the count.
    bee->addCollection(collectionOf({1, 1}));  // two of a new item in one trip
    EXPECT_EQ(item(1)->getState(), TREASURE_DATA_STATE_FOUND);
    EXPECT_TRUE(item(1)->getIsNew());
    EXPECT_TRUE(common->getIsTabTreasureNew());
    EXPECT_EQ(pendingOf(MSG_TYPE_NEW_ITEM), 1);

    // Seen in the book, then found again: no second message, no new mark.
    item(1)->setIsNew(false);
    common->setIsTabTreasureNew(false);
    bee->addCollection(collectionOf({1}));
    EXPECT_EQ(item(1)->getCount(), 3u);
    EXPECT_FALSE(item(1)->getIsNew());
    EXPECT_FALSE(common->getIsTabTreasureNew());
    EXPECT_EQ(pendingOf(MSG_TYPE_NEW_ITEM), 0);
}

// Whether an item is new depends on its state and not on its stock, so dropping to 0 and finding
// it again is no first find.
TEST_F(BeeBookingTest, ItemFoundAgainAfterUsingAllStaysFound) {
    species(3)->addCollection(collectionOf({1}));
    item(1)->useCount(1);
    EXPECT_EQ(item(1)->getCount(), 0u);
    // Takes the message of the first find off the queue, so the count at the end covers only the
    // second.
    MsgManager::sharedInstance()->getNextType();
    species(3)->addCollection(collectionOf({1}));
    EXPECT_EQ(item(1)->getState(), TREASURE_DATA_STATE_FOUND);
    EXPECT_EQ(pendingOf(MSG_TYPE_NEW_ITEM), 0);
}

class BeeReleaseTest : public BeeBookingTest {
protected:
    // Level and stock are changed through the player record and the item catalogue. No recipe is
    // checked against them until a test calls updateState() or checkRecipe().
    HNYCommonInfoEntity* common() { return HNYGameManager::sharedInstance()->getCommonEt(); }
};

TEST_F(BeeReleaseTest, LevelReleasesRecipesOnceWithOneMessageEach) {
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    EXPECT_FALSE(bees->updateState());
    common()->setLevel(4);  // species 2 (level 2) and 3 (level 4)
    // The result is true only when the pass released something, which is why the calls before and
    // after this one return false.
    EXPECT_TRUE(bees->updateState());
    for (unsigned id : {2u, 3u}) {
        EXPECT_EQ(species(id)->getState(), BEE_DATA_STATE_RELEASED);
        EXPECT_TRUE(species(id)->getIsRecipeNew());
        EXPECT_TRUE(species(id)->getIsUpdated());
    }
    // Species 1 starts out collected, and the pass must not set it back to released.
    EXPECT_EQ(species(1)->getState(), BEE_DATA_STATE_COLLECTED);
    EXPECT_EQ(species(4)->getState(), BEE_DATA_STATE_LOCKED);  // needs item 1 as well
    EXPECT_EQ(pendingOf(MSG_TYPE_NEW_RECIPE), 2);
    EXPECT_FALSE(bees->updateState());
}

TEST_F(BeeReleaseTest, RecipeItemsMustBeHeldInFull) {
    common()->setLevel(50);
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    // Species 23 needs two of item 19. The level is already high enough, so the missing second
    // item is all that holds it back.
    item(19)->addCount(1);
    bees->updateState();
    EXPECT_EQ(species(23)->getState(), BEE_DATA_STATE_LOCKED);
    EXPECT_FALSE(species(23)->checkRecipe());
    item(19)->addCount(1);
    // checkRecipe() reads the stock as it is now, so it turns true before the next updateState()
    // runs.
    EXPECT_TRUE(species(23)->checkRecipe());
    bees->updateState();
    EXPECT_EQ(species(23)->getState(), BEE_DATA_STATE_RELEASED);
    // Using the items afterwards does not lock the recipe again.
    item(19)->useCount(2);
    bees->updateState();
    EXPECT_EQ(species(23)->getState(), BEE_DATA_STATE_RELEASED);
}

TEST_F(BeeReleaseTest, SecretRecipesAreNeverReleasedByLevel) {
    common()->setLevel(99);
    for (int id = 1; id <= 30; ++id) item(id)->addCount(5);
    BeeDataManager::sharedInstance()->updateState();
    for (unsigned id : {14u, 25u, 34u}) EXPECT_EQ(species(id)->getState(), BEE_DATA_STATE_LOCKED);
    // Species 36 is the control: its release shows that level and items were sufficient, so the
    // three others stayed locked for another reason.
    EXPECT_EQ(species(36)->getState(), BEE_DATA_STATE_RELEASED);
}

// The lookup of item 99 finds no entry, and that has to count as a recipe not met.
TEST_F(BeeReleaseTest, RecipeWithAnItemMissingFromTheCatalogueIsNotMet) {
    BeeDataEntity* bee = BeeDataEntity::create();
    bee->setRecipe(BeeRecipe::create(1, 0, BeeTreasure::create(99, 1)));
    EXPECT_FALSE(bee->checkRecipe());
}

TEST_F(BeeReleaseTest, CollectRates) {
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    EXPECT_EQ(bees->getCollectCount(), 1);
    // Species 1 is collected from the start, which gives 1 of 36.
    EXPECT_FLOAT_EQ(bees->getCollectRate(), 1.0f / 36);
    for (const auto& data : bees->getList())
        static_cast<BeeDataEntity*>(data.get())->setState(BEE_DATA_STATE_COLLECTED);
    // An exact comparison is fine because 36 / 36 has no rounding. The rate follows setState() at
    // once, so it is worked out from the current states.
    EXPECT_EQ(bees->getCollectRate(), 1.0f);
}

class BeeProgressStoreTest : public GameTestFixture {
protected:
    pollen::UserDefault* store() { return pollen::UserDefault::getInstance(); }
    BeeDataEntity* species(unsigned id) {
        return BeeDataManager::sharedInstance()->getDataAtId(id);
    }
};

TEST_F(BeeProgressStoreTest, WritesProgressKeysOnlyWhenChanged) {
    BeeDataEntity* bee = species(7);
    // An unchanged species writes nothing, and the default of -1 comes back.
    bee->saveData(false);
    EXPECT_EQ(store()->getIntegerForKey("beeData_dataList7_state", -1), -1);

    bee->setState(BEE_DATA_STATE_COLLECTED);
    bee->setIsBeeNew(true);
    BeeCollection* c = BeeCollection::create(0, 0);
    c->addTreasure(BeeTreasure::create(4, 3));
    c->addTreasure(BeeTreasure::create(6, 1));
    bee->addCollection(c);
    bee->saveData(false);
    EXPECT_FALSE(bee->getIsUpdated());
    // The state is stored as its number, 2 for collected and 1 for released. Renumbering the enum
    // would change the meaning of existing saves.
    EXPECT_EQ(store()->getIntegerForKey("beeData_dataList7_state", -1), 2);
    EXPECT_EQ(store()->getIntegerForKey("beeData_dataList7_cnt", -1), 1);
    EXPECT_EQ(store()->getIntegerForKey("beeData_dataList7_tre4", -1), 3);
    // Item 5 was never found, yet its key is written as 0: a changed species stores its whole item
    // list.
    EXPECT_EQ(store()->getIntegerForKey("beeData_dataList7_tre5", -1), 0);
    EXPECT_EQ(store()->getIntegerForKey("beeData_dataList7_tre6", -1), 1);
    // The default is the opposite of the expected value, so a missing key would fail the check.
    // The next line does the same the other way round.
    EXPECT_FALSE(store()->getBoolForKey("beeData_dataList7_isRecipeNew", true));
    EXPECT_TRUE(store()->getBoolForKey("beeData_dataList7_isBeeNew", false));
    // Other species were not touched and wrote nothing.
    BeeDataManager::sharedInstance()->saveData(false);
    EXPECT_EQ(store()->getIntegerForKey("beeData_dataList8_state", -1), -1);
}

TEST_F(BeeProgressStoreTest, ProgressSurvivesARestart) {
    BeeDataEntity* bee = species(9);
    bee->setState(BEE_DATA_STATE_RELEASED);
    bee->setIsRecipeNew(true);
    BeeCollection* c = BeeCollection::create(0, 0);
    c->addTreasure(BeeTreasure::create(16, 2));
    bee->addCollection(c);
    // Must come before reopenStore(), since the reload sees only what has been saved.
    BeeDataManager::sharedInstance()->saveData(true);

    reopenStore();
    resetSingletons();
    BeeDataManager::sharedInstance()->loadData();
    BeeDataEntity* loaded = species(9);
    EXPECT_EQ(loaded->getState(), BEE_DATA_STATE_RELEASED);
    EXPECT_EQ(loaded->getCount(), 1);
    EXPECT_TRUE(loaded->getIsRecipeNew());
    EXPECT_FALSE(loaded->getIsBeeNew());
    EXPECT_EQ(loaded->getTreasureList()[3]->getCount(), 2);  // item 16 is the fourth entry
    // Loading does not count as a change, so a save right after it has nothing to write for this
    // species.
    EXPECT_FALSE(loaded->getIsUpdated());
}

// With no keys stored, loadData() must leave the starting state alone and not read a missing key
// as 0, which would lock species 1.
TEST_F(BeeProgressStoreTest, MissingKeysKeepTheBuiltInValues) {
    BeeDataManager::sharedInstance()->loadData();
    EXPECT_EQ(species(1)->getState(), BEE_DATA_STATE_COLLECTED);
    EXPECT_EQ(species(2)->getState(), BEE_DATA_STATE_LOCKED);
    EXPECT_EQ(species(2)->getCount(), 0);
}

TEST_F(BeeProgressStoreTest, DamagedProgressLoadsSafeValues) {
    // 7 is no known state, and counts cannot be negative. Each bad value falls back on its own, to
    // locked or to 0.
    store()->setIntegerForKey("beeData_dataList3_state", 7);
    store()->setIntegerForKey("beeData_dataList3_cnt", -4);
    store()->setIntegerForKey("beeData_dataList3_tre1", -1);
    // A valid value next to the damaged ones: trouble in species 3 must not stop species 4 from
    // loading.
    store()->setIntegerForKey("beeData_dataList4_state", 1);
    BeeDataManager::sharedInstance()->loadData();
    EXPECT_EQ(species(3)->getState(), BEE_DATA_STATE_LOCKED);
    EXPECT_EQ(species(3)->getCount(), 0);
    EXPECT_EQ(species(3)->getTreasureList()[0]->getCount(), 0);
    EXPECT_EQ(species(4)->getState(), BEE_DATA_STATE_RELEASED);
    EXPECT_TRUE(hasLog("beeData_dataList3_state"));
    EXPECT_TRUE(hasLog("beeData_dataList3_cnt"));
}
