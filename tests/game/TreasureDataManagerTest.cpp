// The item catalogue: amounts held and found with their cap, using items, collection rates
// and the stored progress of an item.

#include "Data/TreasureDataManager.h"
#include "GameTestFixture.h"

// The helpers look up the singleton on each call instead of keeping a pointer, so the same calls
// still work after resetSingletons() has dropped the old instance.
class TreasureDataTest : public GameTestFixture {
protected:
    TreasureDataManager* items() { return TreasureDataManager::sharedInstance(); }
    TreasureDataEntity* item(unsigned id) { return items()->getDataAtId(id); }
    pollen::UserDefault* store() { return pollen::UserDefault::getInstance(); }
};

// Both amounts are set before each addition because every case works on the same item 1, which
// would otherwise carry the previous result over.
TEST_F(TreasureDataTest, AmountsSaturateIndependently) {
    struct Case {
        unsigned count, total, add;
        unsigned wantCount, wantTotal;
    };
    const Case cases[] = {
        {9998, 9998, 5, 9999, 9999},
        {10, 9998, 5, 15, 9999},  // the total caps, the holding does not
        {9999, 9999, 0, 9999, 9999},
        {0, 0, 4294967295u, 9999, 9999},  // no wrap-around on a huge addition
        {3, 3, 2, 5, 5},
    };
    for (const Case& c : cases) {
        TreasureDataEntity* t = item(1);
        t->setCount(c.count);
        t->setTotalCount(c.total);
        // One call raises both amounts and caps each at 9999 by itself: from 10 and 9998, adding 5
        // gives 15 held, while 10003 found becomes 9999.
        t->addCount(c.add);
        EXPECT_EQ(t->getCount(), c.wantCount) << c.count << " + " << c.add;
        EXPECT_EQ(t->getTotalCount(), c.wantTotal) << c.total << " + " << c.add;
        EXPECT_FALSE(t->getIsUpdated()) << "adding marks nothing by itself";
    }
}

TEST_F(TreasureDataTest, UsingItemsLeavesTheTotalAndTheFind) {
    TreasureDataEntity* t = item(2);
    t->setState(TREASURE_DATA_STATE_FOUND);
    t->addCount(3);
    // Using takes from the held amount only; the total keeps counting what was ever found, so 3 -
    // 3 = 0 held still leaves 3.
    t->useCount(3);
    EXPECT_EQ(t->getCount(), 0u);
    EXPECT_EQ(t->getTotalCount(), 3u);
    EXPECT_EQ(t->getState(), TREASURE_DATA_STATE_FOUND);
}

TEST_F(TreasureDataTest, UsingMoreThanHeldStopsAtZero) {
    TreasureDataEntity* t = item(2);
    t->addCount(1);
    // The amounts are unsigned, so a plain 1 - 2 would wrap to 4294967295; the shortage is logged
    // and the amount ends at 0.
    t->useCount(2);
    EXPECT_EQ(t->getCount(), 0u);
    EXPECT_TRUE(hasLog("アイテムが足りません"));
}

TEST_F(TreasureDataTest, CollectRateCountsFoundItems) {
    EXPECT_EQ(items()->getCollectCount(), 0);
    EXPECT_EQ(items()->getCollectRate(), 0.0f);
    item(5)->setState(TREASURE_DATA_STATE_FOUND);
    EXPECT_EQ(items()->getCollectCount(), 1);
    // The rate is a fraction from 0 to 1 over a catalogue of 30 items, not a percentage.
    EXPECT_FLOAT_EQ(items()->getCollectRate(), 1.0f / 30);
}

TEST_F(TreasureDataTest, SavesOnlyChangedItemsUnderTheirKeys) {
    TreasureDataEntity* t = item(12);
    t->setState(TREASURE_DATA_STATE_FOUND);
    t->addCount(7);
    t->useCount(2);
    t->setIsNew(true);
    // Saving passes over an item whose updated flag is clear, and none of the calls above sets it.
    // Reading with the default -1 shows that the key was never written.
    items()->saveData(false);
    EXPECT_EQ(store()->getIntegerForKey("treData_dataList12_state", -1), -1) << "not marked";

    // Whoever changes an item must mark it before saving; the save then clears the mark.
    t->setIsUpdated(true);
    items()->saveData(false);
    EXPECT_FALSE(t->getIsUpdated());
    EXPECT_EQ(store()->getIntegerForKey("treData_dataList12_state", -1), 1);
    // 7 found less 2 used leaves 5 held beside a total of 7.
    EXPECT_EQ(store()->getIntegerForKey("treData_dataList12_cnt", -1), 5);
    EXPECT_EQ(store()->getIntegerForKey("treData_dataList12_totalCnt", -1), 7);
    EXPECT_TRUE(store()->getBoolForKey("treData_dataList12_isNew", false));
    EXPECT_EQ(store()->getIntegerForKey("treData_dataList11_state", -1), -1);
}

TEST_F(TreasureDataTest, ProgressSurvivesARestart) {
    TreasureDataEntity* t = item(30);
    t->setState(TREASURE_DATA_STATE_FOUND);
    t->addCount(2);
    t->setIsUpdated(true);
    items()->saveData(true);

    // The store is reopened before the singletons go, so the values below can only come from what
    // was saved. `t` belongs to the old manager and is not used past this point.
    reopenStore();
    resetSingletons();
    items()->loadData();
    EXPECT_EQ(item(30)->getState(), TREASURE_DATA_STATE_FOUND);
    EXPECT_EQ(item(30)->getCount(), 2u);
    EXPECT_EQ(item(30)->getTotalCount(), 2u);
    EXPECT_EQ(item(29)->getState(), TREASURE_DATA_STATE_NONE);
    EXPECT_EQ(item(29)->getCount(), 0u);
}

TEST_F(TreasureDataTest, StoredAmountsOutOfRangeLoadSafely) {
    struct Case {
        int stored;
        unsigned loaded;
    };
    const Case cases[] = {{12000, 9999}, {9999, 9999}, {0, 0}, {-3, 0}, {250, 250}};
    for (const Case& c : cases) {
        // Writing to the store directly gets past the cap that addCount() applies, so loading has
        // to enforce the range itself.
        store()->setIntegerForKey("treData_dataList4_cnt", c.stored);
        store()->setIntegerForKey("treData_dataList4_totalCnt", c.stored);
        // Loading brings the amounts into 0 to 9999: 12000 becomes 9999, and -3 becomes 0 instead
        // of turning into a huge unsigned number.
        item(4)->loadData();
        EXPECT_EQ(item(4)->getCount(), c.loaded) << "stored " << c.stored;
        EXPECT_EQ(item(4)->getTotalCount(), c.loaded) << "stored " << c.stored;
    }
    store()->setIntegerForKey("treData_dataList4_state", 5);
    // A state that is not known falls back to NONE, and the log names the key at fault.
    item(4)->loadData();
    EXPECT_EQ(item(4)->getState(), TREASURE_DATA_STATE_NONE);
    EXPECT_TRUE(hasLog("treData_dataList4_state"));
}
