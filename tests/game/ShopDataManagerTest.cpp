// The three shop catalogues: honey-shop prices, sub-titles and locks by the player record,
// release flags, diamond-use locks and the store products.

#include "Data/DiaBuyDataManager.h"
#include "Data/DiaUseDataManager.h"
#include "Data/ShopDataManager.h"
#include "GameTestFixture.h"

// Feeds a hand-made player record through the catalogue singletons and compares what they report
// with literal tables. A test changes the record in m_common, pushes it through updateState and
// then reads the entries back, so a changed level or room count shows in an entry after the
// refresh and not before. updateRelease is a separate step: it flags entries as new while they
// still carry the lock of the last refresh. The singletons are purged around each test, which
// keeps locks, prices and enable flags from reaching the next one.
class ShopTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // Comes after the base set-up, so that the first sharedInstance() call in a test builds
        // its catalogue from the state that set-up left.
        purgeShops();
        // A record of the test's own, passed in by hand; the one the game manager holds matters
        // just to the test that does no refresh.
        m_common = HNYCommonInfoEntity::create();
    }
    void TearDown() override {
        purgeShops();
        m_common.reset();
        GameTestFixture::TearDown();
    }
    static void purgeShops() {
        ShopDataManager::purgeSharedInstance();
        DiaUseDataManager::purgeSharedInstance();
        DiaBuyDataManager::purgeSharedInstance();
    }
    ShopDataManager* shop() { return ShopDataManager::sharedInstance(); }
    // The tests use the result without a null check, so the id has to be one of the catalogue's, 1
    // to 5.
    ShopDataEntity* entry(unsigned id) { return shop()->getDataAtId(id); }
    void refresh() { shop()->updateState(m_common.get()); }

    pollen::RefPtr<HNYCommonInfoEntity> m_common;
};

TEST_F(ShopTest, HoneyShopListOrderAndFixedEntries) {
    // List order is not id order: id 5 stands before id 4, so code that walks the list must not
    // take an index for an id.
    const unsigned order[] = {1, 2, 3, 5, 4};
    const char* names[] = {"部屋をふやす", "巣を広げる", "お花畑をつくる", "ダイヤをふやす",
                           "ハニーをかせぐ"};
    const auto& list = shop()->getList();
    ASSERT_EQ(list.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i]->getId(), order[i]);
        EXPECT_EQ(list[i]->getName(), names[i]);
        EXPECT_EQ(static_cast<ShopDataEntity*>(list[i].get())->getState(), 1);
    }
    // No refresh with m_common has run here; these two entries get their texts and prices without
    // one.
    EXPECT_EQ(entry(5)->getSubName(), "ダイヤ×1");
    EXPECT_EQ(entry(5)->getHoney(), 1000u);
    EXPECT_EQ(entry(5)->getReleaseLevel(), 20);
    EXPECT_EQ(entry(4)->getSubName(), "");
    EXPECT_EQ(entry(4)->getHoney(), 0u);
    EXPECT_EQ(entry(4)->getReleaseLevel(), 0);
}

// What a fresh player (3 rooms, nest 1, flower field 1, level 1) is offered.
TEST_F(ShopTest, FreshPlayerTable) {
    refresh();
    struct Row {
        unsigned id;
        const char* subName;
        unsigned honey;
        bool lock;
        const char* lockComment;
    };
    // With 3 rooms the next one is the 4th, and the nest still has a place, so it is open. The
    // nest, flower field and diamond entries need levels 3, 5 and 20, which level 1 does not
    // reach.
    const Row rows[] = {
        {1, "4個目", 100, false, ""},
        {2, "Lv.2", 300, true, "Lv.3で解放"},
        {3, "Lv.2", 500, true, "Lv.5で解放"},
        {5, "ダイヤ×1", 1000, true, "Lv.20で解放"},
        {4, "", 0, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(entry(r.id)->getSubName(), r.subName);
        EXPECT_EQ(entry(r.id)->getHoney(), r.honey);
        EXPECT_EQ(entry(r.id)->getLock(), r.lock);
        EXPECT_EQ(entry(r.id)->getLockComment(), r.lockComment);
        EXPECT_TRUE(entry(r.id)->getEnable());
    }
}

TEST_F(ShopTest, InitRefreshesFromTheGameManagersRecord) {
    // There is no refresh() here on purpose: the texts must be filled in by building the
    // catalogue, without m_common.
    EXPECT_EQ(entry(1)->getSubName(), "4個目");
    EXPECT_EQ(entry(2)->getLockComment(), "Lv.3で解放");
}

TEST_F(ShopTest, RoomPricesByRoomCount) {
    // Indexed by the rooms already owned, less one: with 5 rooms the next costs prices[4] = 150.
    // The last value is what the entry shows once there is nothing left to buy.
    const unsigned prices[] = {100,  100,  100,  100,  150,  200,  300,  500,   800,   1200,
                               1800, 2500, 3500, 4500, 5500, 6800, 8000, 10000, 12000, 15000};
    // A level 6 nest holds all the counts tried below, so a full nest can't lock the entry in the
    // loop.
    m_common->setNestLevel(6);
    for (int rooms = 1; rooms <= 20; ++rooms) {
        m_common->setRoom(rooms);
        refresh();
        SCOPED_TRACE(rooms);
        EXPECT_EQ(entry(1)->getHoney(), prices[rooms - 1]);
        // The number stops at 20, so 19 and 20 rooms give the same sub-title and getEnable tells
        // them apart.
        EXPECT_EQ(entry(1)->getSubName(), pollen::stringFormat("%d個目", std::min(rooms + 1, 20)));
        EXPECT_FALSE(entry(1)->getLock());
        EXPECT_EQ(entry(1)->getEnable(), rooms < 20);
    }
}

TEST_F(ShopTest, FullNestLocksTheRoomsEntry) {
    // Four rooms fill a level 1 nest. The price of the fifth, 100, is still shown while the entry
    // is locked.
    m_common->setRoom(4);
    refresh();
    EXPECT_TRUE(entry(1)->getLock());
    EXPECT_EQ(entry(1)->getLockComment(), "空きナシ");
    EXPECT_EQ(entry(1)->getHoney(), 100u);
    // The nest grows: room for more again.
    m_common->setNestLevel(2);
    refresh();
    EXPECT_FALSE(entry(1)->getLock());
    EXPECT_EQ(entry(1)->getLockComment(), "");
}

TEST_F(ShopTest, AllTwentyRoomsIsFinishedNotLocked) {
    m_common->setNestLevel(6);
    m_common->setRoom(20);
    refresh();
    EXPECT_EQ(entry(1)->getSubName(), "20個目");
    EXPECT_EQ(entry(1)->getHoney(), 15000u);
    // Being finished is told by getEnable and being locked by getLock; the card draws a different
    // mark for each.
    EXPECT_FALSE(entry(1)->getEnable());
    EXPECT_FALSE(entry(1)->getLock());
}

TEST_F(ShopTest, RoomCountOutsideTheTableKeepsThePrice) {
    m_common->setRoom(8);
    m_common->setNestLevel(3);
    refresh();
    // Eight rooms set the price to 500. Zero has no row in the price table, so that 500 stays,
    // while the sub-title is still worked out as 0 + 1.
    m_common->setRoom(0);
    refresh();
    EXPECT_EQ(entry(1)->getHoney(), 500u);
    EXPECT_EQ(entry(1)->getSubName(), "1個目");
}

TEST_F(ShopTest, UpgradePricesByCurrentLevel) {
    struct Step {
        unsigned honey;
        int releaseLevel;
    };
    // Row n - 1 is the step up from level n: at nest level 1 the upgrade costs 300 and opens at
    // player level 3. The sixth row repeats the fifth, because level 6 has no next step and keeps
    // the last values.
    const Step nest[] = {{300, 3}, {800, 10}, {3000, 25}, {6000, 45}, {10000, 65}, {10000, 65}};
    const Step ground[] = {{500, 5}, {2000, 20}, {4000, 35}, {8000, 50}, {15000, 70}, {15000, 70}};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        m_common->setNestLevel(n);
        m_common->setGroundLevel(n);
        // The end of each pass raises the level. Without this reset the pass for n = 6 would start
        // at 65, meet the release level at once and find no lock comment.
        m_common->setLevel(1);
        refresh();
        const std::string sub = pollen::stringFormat("Lv.%d", std::min(n + 1, 6));
        EXPECT_EQ(entry(2)->getSubName(), sub);
        EXPECT_EQ(entry(3)->getSubName(), sub);
        EXPECT_EQ(entry(2)->getHoney(), nest[n - 1].honey);
        EXPECT_EQ(entry(2)->getReleaseLevel(), nest[n - 1].releaseLevel);
        EXPECT_EQ(entry(3)->getHoney(), ground[n - 1].honey);
        EXPECT_EQ(entry(3)->getReleaseLevel(), ground[n - 1].releaseLevel);
        EXPECT_EQ(entry(2)->getEnable(), n < 6);
        EXPECT_EQ(entry(3)->getEnable(), n < 6);
        EXPECT_EQ(entry(2)->getLockComment(),
                  pollen::stringFormat("Lv.%dで解放", nest[n - 1].releaseLevel));
        // At exactly the release level the lock is lifted.
        m_common->setLevel(nest[n - 1].releaseLevel);
        refresh();
        EXPECT_FALSE(entry(2)->getLock());
        EXPECT_EQ(entry(2)->getLockComment(), "");
    }
}

TEST_F(ShopTest, LevelThreeFlagsTheNestAndTheNextRefreshUnlocksIt) {
    // Sets the locks for level 1, the state the later updateRelease calls are measured against.
    refresh();
    EXPECT_FALSE(shop()->updateRelease(m_common.get()));
    m_common->setLevel(3);
    EXPECT_TRUE(shop()->updateRelease(m_common.get()));
    EXPECT_TRUE(entry(2)->getIsNew());
    EXPECT_FALSE(entry(3)->getIsNew());
    EXPECT_FALSE(entry(5)->getIsNew());
    EXPECT_TRUE(entry(2)->getLock()) << "the lock waits for the next refresh";
    refresh();
    EXPECT_FALSE(entry(2)->getLock());
    // The refresh lifted the lock, so the same level is no longer news and the call reports
    // nothing.
    EXPECT_FALSE(shop()->updateRelease(m_common.get()));
}

TEST_F(ShopTest, FullRoomsAreNeverFlaggedNew) {
    m_common->setRoom(4);
    // Level 2 reaches no release level, and the lock on the rooms comes from the full nest, so
    // neither may raise a flag.
    m_common->setLevel(2);
    refresh();
    ASSERT_TRUE(entry(1)->getLock());
    EXPECT_FALSE(shop()->updateRelease(m_common.get()));
    EXPECT_FALSE(entry(1)->getIsNew());
}

class DiaUseTest : public ShopTest {
protected:
    DiaUseDataManager* dia() { return DiaUseDataManager::sharedInstance(); }
};

TEST_F(DiaUseTest, EntriesAndLocksByLevel) {
    struct Row {
        unsigned id;
        const char* name;
        const char* subName;
        unsigned diamond;
        int releaseLevel;
    };
    // A release level of 0 means the entry is open from the start, since no level tried is below
    // it.
    const Row rows[] = {
        {1, "ハニーをふやす", "ハニー×500", 1, 0},  {2, "ハニーをふやす", "ハニー×5500", 10, 0},
        {3, "スピードアップする", "1時間分", 3, 0}, {4, "アイテム量をアップする", "1時間分", 1, 6},
        {5, "疲れなくする", "12時間分", 1, 0},      {11, "秘密のレシピ", "No.14", 5, 5},
        {12, "秘密のレシピ", "No.25", 10, 25},      {13, "秘密のレシピ", "No.34", 30, 55},
    };
    const auto& list = dia()->getList();
    ASSERT_EQ(list.size(), 8u);
    // Chosen to sit on both sides of the limits: at 5 recipe 11 opens while entry 4 stays locked
    // until 6, and 54 and 55 surround the last recipe.
    for (int level : {1, 5, 6, 54, 55}) {
        m_common->setLevel(level);
        dia()->updateState(m_common.get());
        for (size_t i = 0; i < 8; ++i) {
            const Row& r = rows[i];
            SCOPED_TRACE(testing::Message() << "level " << level << " id " << r.id);
            auto* e = static_cast<DiaUseDataEntity*>(list[i].get());
            EXPECT_EQ(e->getId(), r.id);
            EXPECT_EQ(e->getName(), r.name);
            EXPECT_EQ(e->getSubName(), r.subName);
            EXPECT_EQ(e->getDiamond(), r.diamond);
            EXPECT_EQ(e->getLock(), level < r.releaseLevel);
            EXPECT_EQ(e->getLockComment(), level < r.releaseLevel
                                               ? pollen::stringFormat("Lv.%dで解放", r.releaseLevel)
                                               : std::string());
        }
    }
}

TEST_F(DiaUseTest, ReleaseFlagsAndEnable) {
    // Locks the entries for level 1 first. Going to 6 then passes the limits 6 and 5 but not 25,
    // and entry 1 had no lock to lose.
    dia()->updateState(m_common.get());
    m_common->setLevel(6);
    EXPECT_TRUE(dia()->updateRelease(m_common.get()));
    EXPECT_TRUE(dia()->getDataAtId(4)->getIsNew());
    EXPECT_TRUE(dia()->getDataAtId(11)->getIsNew());
    EXPECT_FALSE(dia()->getDataAtId(12)->getIsNew());
    EXPECT_FALSE(dia()->getDataAtId(1)->getIsNew());
    dia()->setAllEnable(false);
    for (const auto& e : dia()->getList())
        EXPECT_FALSE(static_cast<DiaUseDataEntity*>(e.get())->getEnable());
}

TEST_F(ShopTest, StoreProductsByProductId) {
    DiaBuyDataManager* buy = DiaBuyDataManager::sharedInstance();
    const unsigned diamonds[] = {5, 30, 70, 160};
    ASSERT_EQ(buy->getList().size(), 4u);
    for (unsigned i = 1; i <= 4; ++i) {
        const std::string productId = pollen::stringFormat("vo.zorava.buzzkin.charge%u", i);
        DiaBuyDataEntity* p = buy->getDataByProductId(productId);
        ASSERT_NE(p, nullptr) << productId;
        EXPECT_EQ(p->getId(), i);
        EXPECT_EQ(p->getDiamond(), diamonds[i - 1]);
        EXPECT_EQ(p->getName(), "");
        EXPECT_EQ(p->getMoneyStr(), "");
        EXPECT_TRUE(p->getEnable());
    }
    EXPECT_EQ(buy->getDataByProductId("vo.zorava.buzzkin.charge3")->getDiamond(), 70u);
    // Neither an unknown number nor other letter case finds a product: the match is exact, and a
    // miss gives null.
    EXPECT_EQ(buy->getDataByProductId("vo.zorava.buzzkin.charge5"), nullptr);
    EXPECT_EQ(buy->getDataByProductId("VO.ZORAVA.BUZZKIN.CHARGE1"), nullptr);
    EXPECT_EQ(buy->getDataByProductId(""), nullptr);
    buy->setAllEnable(false);
    for (const auto& p : buy->getList())
        EXPECT_FALSE(static_cast<DiaBuyDataEntity*>(p.get())->getEnable());
}
