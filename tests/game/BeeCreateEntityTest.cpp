// The raising list: records of buzzkins being raised, stored by list position and restored
// for a catch-up placement.

#include "Data/BeeCreateEntity.h"
#include "Data/BeeDataManager.h"
#include "GameTestFixture.h"

// Checks that records of buzzkins being raised survive a trip through the key-value store. A
// record built by raise() lives only in the manager's list until saveData() writes it under keys
// numbered by position, so tests save before they call restart(). After a reload they compare the
// list with what went in. Other tests plant or change keys by hand and check what loadData() makes
// of them.
class RaisingListTest : public GameTestFixture {
protected:
    BeeDataManager* bees() { return BeeDataManager::sharedInstance(); }
    pollen::UserDefault* store() { return pollen::UserDefault::getInstance(); }
    BeeCreateEntity* raise(int species, int64_t seconds, int32_t usec, int room) {
        BeeCreateEntity* e = BeeCreateEntity::create(species, pollen::TimeValue{seconds, usec},
                                                     bees()->getDataAtId(species)->getInterval());
        e->setRoomIdx(room);
        bees()->addCreateEntity(e);
        return e;
    }
    /// As the next launch would: a new process reading what was flushed.
    void restart() {
        // The store is reopened before the singletons are dropped, so loadData() fills a fresh
        // manager from the saved keys and not from anything left in memory.
        reopenStore();
        resetSingletons();
        bees()->loadData();
    }
};

TEST_F(RaisingListTest, NewRecordHasNoRoomAndPlaysItsBirth) {
    BeeCreateEntity* e = BeeCreateEntity::create(9, pollen::TimeValue{kStartTime, 250}, 30);
    EXPECT_EQ(e->getId(), 9);
    EXPECT_EQ(e->getInterval(), 30);
    EXPECT_EQ(e->getBornTime().seconds, kStartTime);
    EXPECT_EQ(e->getBornTime().microseconds, 250);
    EXPECT_EQ(e->getTouchCnt(), 0);
    EXPECT_EQ(e->getRoomIdx(), -1);
    EXPECT_EQ(e->getWaitIdx(), -1);
    EXPECT_FALSE(e->getIsTimeUpdate());
}

TEST_F(RaisingListTest, SaveRemoveSaveLoadRenumbersPositions) {
    BeeCreateEntity* first = raise(1, kStartTime, 1, 0);
    raise(3, kStartTime + 5, 2, 1);
    BeeCreateEntity* third = raise(9, kStartTime + 9, 3, 2);
    third->setTouchCnt(4);
    third->setWaitIdx(6);
    bees()->saveData(true);
    EXPECT_EQ(store()->getIntegerForKey("beeData_createListCnt", -1), 3);

    // Removal goes by record, so a second call with the same pointer finds nothing and returns
    // false.
    ASSERT_TRUE(bees()->removeCreateEntity(first));
    EXPECT_FALSE(bees()->removeCreateEntity(first));
    // Species 3 and 9 move up to positions 0 and 1. Position 2 keeps its old keys, and only the
    // stored count of 2 keeps them from being loaded.
    bees()->saveData(true, false, true);
    EXPECT_EQ(store()->getIntegerForKey("beeData_createListCnt", -1), 2);
    EXPECT_EQ(store()->getIntegerForKey("beeData_createList0_id", -1), 3);
    EXPECT_EQ(store()->getIntegerForKey("beeData_createList1_id", -1), 9);
    EXPECT_EQ(store()->getIntegerForKey("beeData_createList1_interval", -1), 30);
    EXPECT_EQ(store()->getIntegerForKey("beeData_createList2_id", -1), 9) << "stale, never read";

    restart();
    const auto& list = bees()->getCreateList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getId(), 3);
    EXPECT_EQ(list[0]->getRoomIdx(), 1);
    EXPECT_EQ(list[0]->getBornTime().seconds, kStartTime + 5);
    EXPECT_EQ(list[1]->getId(), 9);
    EXPECT_EQ(list[1]->getTouchCnt(), 4);
    EXPECT_EQ(list[1]->getRoomIdx(), 2);
    EXPECT_EQ(list[1]->getWaitIdx(), 6);
    EXPECT_EQ(list[1]->getInterval(), 30);
    // The flag is false on a record fresh from create() and true on one that came from the store.
    for (const auto& e : list) EXPECT_TRUE(e->getIsTimeUpdate());
}

TEST_F(RaisingListTest, BirthTimeComesBackExactly) {
    // Covers the largest microsecond value, zero, the 32-bit maximum and a second count beyond 32
    // bits, which would be cut if seconds passed through an int.
    const pollen::TimeValue times[] = {
        {kStartTime, 999999}, {0, 0}, {2147483647, 1}, {4102444800LL, 123456}};
    // All four share species and room, so the list must not merge records that look alike.
    for (const auto& t : times) raise(2, t.seconds, t.microseconds, 0);
    bees()->saveData(true);
    restart();
    const auto& list = bees()->getCreateList();
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i]->getBornTime().seconds, times[i].seconds);
        EXPECT_EQ(list[i]->getBornTime().microseconds, times[i].microseconds);
    }
}

TEST_F(RaisingListTest, StoredCountDecidesWhatIsRead) {
    raise(1, kStartTime, 0, 0);
    raise(2, kStartTime, 0, 1);
    bees()->saveData(true);
    // The keys of both records stay in the store; only the count changes.
    store()->setIntegerForKey("beeData_createListCnt", 0);
    bees()->loadData();
    EXPECT_TRUE(bees()->getCreateList().empty());
}

// Each load must replace the list in memory. Appending would give six records here.
TEST_F(RaisingListTest, LoadingTwiceDoesNotDuplicate) {
    raise(1, kStartTime, 0, 0);
    raise(2, kStartTime, 0, 1);
    bees()->saveData(false);
    bees()->loadData();
    bees()->loadData();
    EXPECT_EQ(bees()->getCreateList().size(), 2u);
}

TEST_F(RaisingListTest, SavingSpeciesOnlyLeavesTheListKeysAlone) {
    raise(1, kStartTime, 0, 0);
    bees()->saveData(false, true, false);
    // Getting the default of -1 back shows that the key was never written.
    EXPECT_EQ(store()->getIntegerForKey("beeData_createListCnt", -1), -1);
}

TEST_F(RaisingListTest, DamagedRecordsAreSkippedWithALogLine) {
    store()->setIntegerForKey("beeData_createListCnt", 3);
    store()->setIntegerForKey("beeData_createList0_id", 5);
    store()->setIntegerForKey("beeData_createList1_id", 77);  // no such species
    // Position 2 has no keys at all: its species id stays 0.
    store()->setIntegerForKey("beeData_createList0_bornTimeUsec", 5000000);
    // 1e300 does not fit a 64-bit integer, and 5000000 microseconds is more than a second. Both
    // fall back to 0, and the record itself is kept.
    store()->setDoubleForKey("beeData_createList0_bornTimeSec", 1e300);
    bees()->loadData();
    const auto& list = bees()->getCreateList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->getId(), 5);
    EXPECT_EQ(list[0]->getBornTime().seconds, 0);
    EXPECT_EQ(list[0]->getBornTime().microseconds, 0);
    // One line each for positions 1 and 2. The valid record moves to the front of the list.
    EXPECT_EQ(countLog("育成データの種類が不正です"), 2);
    EXPECT_TRUE(hasLog("beeData_createList0_bornTimeSec"));
    EXPECT_TRUE(hasLog("beeData_createList0_bornTimeUsec"));
}

// Without a bound, loadData() would walk two billion positions that hold no record.
TEST_F(RaisingListTest, HugeStoredCountIsBounded) {
    store()->setIntegerForKey("beeData_createListCnt", 2000000000);
    bees()->loadData();
    EXPECT_TRUE(bees()->getCreateList().empty());
    EXPECT_TRUE(hasLog("beeData_createListCnt"));
}
