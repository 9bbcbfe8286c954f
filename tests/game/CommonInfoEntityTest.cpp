/*
 * Runs the player's common record through its starting values, its trip to the key-value store and
 * back, the daily login and gift date checks, play time, levels, rooms, diamond pieces and timed
 * boosts. Tests start from a fresh record, and those that depend on time move the fixture's clock
 * instead of waiting. The record takes its times from that clock, so a test must set or advance it
 * before the call whose result it checks. Store tests either save a record and read the keys or a
 * second record, or write raw keys first and then call loadData to see how odd values are taken.
 */
#include "Common/HNYCommonInfoEntity.h"
#include "GameTestFixture.h"

namespace {

using pollen::StoreValue;
using pollen::UserDefault;

class CommonInfoEntityTest : public GameTestFixture {
protected:
    static HNYCommonInfoEntity* freshRecord() { return HNYCommonInfoEntity::create(); }

    // A missing key is reported with its name but does not stop the test. The caller then gets a
    // default StoreValue, so the type and text checks that follow may fail as well.
    static StoreValue stored(const std::string& key) {
        StoreValue value;
        EXPECT_TRUE(UserDefault::getInstance()->getValue(key, value)) << key;
        return value;
    }
};

// --- A new record ------------------------------------------------------------------------

TEST_F(CommonInfoEntityTest, FreshRecordHasTheStartingValues) {
    HNYCommonInfoEntity* record = freshRecord();
    EXPECT_TRUE(record->isSound);
    EXPECT_FALSE(record->isExplain);
    EXPECT_FALSE(record->isReview);
    EXPECT_EQ(record->playSec, 0);
    // Play time is counted from this moment, so it must start at the current clock time. Starting
    // at 0 would count all the seconds since 1970 as played.
    EXPECT_EQ(record->lastPlayTime, kStartTime);
    EXPECT_EQ(record->getLastLoginTime(), 0);
    EXPECT_EQ(record->getLoginCnt(), 0);
    EXPECT_EQ(record->getLastSnsPresentTime(), 0);
    EXPECT_EQ(record->getLevel(), 1);
    EXPECT_EQ(record->getExp(), 0);
    EXPECT_EQ(record->getNestLevel(), 1);
    EXPECT_EQ(record->getRoom(), 3);
    EXPECT_EQ(record->getGroundLevel(), 1);
    EXPECT_EQ(record->getTutorialType(), 0);
    EXPECT_EQ(record->getDiamondPiece(), 0);
    EXPECT_FALSE(record->getIsBulk());
    EXPECT_TRUE(record->getTimeSpeedArr().empty());
    EXPECT_TRUE(record->getTimeItemArr().empty());
    EXPECT_TRUE(record->getTimeEnergyArr().empty());
}

TEST_F(CommonInfoEntityTest, FreshInstallFindsANewDayForBothGifts) {
    // Both stored times are still 0, which means nothing was given yet, so a first launch gets the
    // login gift and the SNS gift without a special case.
    HNYCommonInfoEntity* record = freshRecord();
    EXPECT_TRUE(record->isDailyLogin());
    EXPECT_TRUE(record->isDailySnsPresent());
}

// --- Store -------------------------------------------------------------------------------

TEST_F(CommonInfoEntityTest, SaveWritesEachKeyWithItsType) {
    HNYCommonInfoEntity* record = freshRecord();
    record->setLastLoginTime(1400000000);
    // One running boost makes the save write a count of 1 plus the time and hours under index 0.
    // The other two kinds stay empty and must still write a count of 0, because the count decides
    // how many entries a load reads.
    record->addTimeSpeed(2);
    record->saveData(false);

    const struct {
        const char* key;
        // The type matters as much as the text: times are kept as strings while levels, counts and
        // hours are integers. Changing a key's type would break reading records that players
        // already have.
        pollen::StoreType type;
        const char* text;
    } cases[] = {
        {"isSound", pollen::STORE_TYPE_BOOL, "true"},
        {"isExplain", pollen::STORE_TYPE_BOOL, "false"},
        {"isFirstLogin", pollen::STORE_TYPE_BOOL, "false"},
        {"lastLoginTime", pollen::STORE_TYPE_STRING, "1400000000"},
        {"loginCnt", pollen::STORE_TYPE_INT, "0"},
        {"lastSnsPresentTime", pollen::STORE_TYPE_STRING, "0"},
        {"playSec", pollen::STORE_TYPE_STRING, "0"},
        {"level", pollen::STORE_TYPE_INT, "1"},
        {"exp", pollen::STORE_TYPE_INT, "0"},
        {"nestLevel", pollen::STORE_TYPE_INT, "1"},
        {"room", pollen::STORE_TYPE_INT, "3"},
        {"groundLevel", pollen::STORE_TYPE_INT, "1"},
        {"quickTimeArrCnt", pollen::STORE_TYPE_INT, "1"},
        {"quickTimeArr0Time", pollen::STORE_TYPE_STRING, "1402801200"},
        {"quickTimeArr0Hours", pollen::STORE_TYPE_INT, "2"},
        {"tiArrCnt", pollen::STORE_TYPE_INT, "0"},
        {"teArrCnt", pollen::STORE_TYPE_INT, "0"},
        {"isMenuRecipeNew", pollen::STORE_TYPE_BOOL, "false"},
        {"tutorialType", pollen::STORE_TYPE_INT, "0"},
        {"diamondPiece", pollen::STORE_TYPE_INT, "0"},
        {"isBulk", pollen::STORE_TYPE_BOOL, "false"},
    };
    // Every value is compared through its text form, so one table can cover booleans, integers and
    // strings. The key is added to each message because the loop would otherwise hide which row
    // failed.
    for (const auto& c : cases) {
        const StoreValue value = stored(c.key);
        EXPECT_EQ(value.type, c.type) << c.key;
        EXPECT_EQ(value.toString(), c.text) << c.key;
    }
    // Run-time badges and switches never reach the store.
    StoreValue ignored;
    for (const char* key : {"isMenuShopNew", "isTabShopNew", "isTabDiaUseNew", "isHowtoBeforeGame",
                            "isAdsInterstitial"}) {
        EXPECT_FALSE(UserDefault::getInstance()->getValue(key, ignored)) << key;
    }
}

TEST_F(CommonInfoEntityTest, SavedRecordComesBackWhole) {
    HNYCommonInfoEntity* record = freshRecord();
    // The numbers below, and isSound, are moved away from their starting values. A field that is
    // left out of saving or loading then shows up as its default in the second record.
    record->isSound = false;
    record->isExplain = true;
    record->isSnsPosted = true;
    record->isReview = true;
    record->setIsFirstLogin(true);
    record->setLastLoginTime(1400000001);
    record->setLoginCnt(12);
    record->setLastSnsPresentTime(1400000002);
    record->setLevel(7);
    record->setExp(4000);
    record->setNestLevel(3);
    record->setRoom(9);
    record->setGroundLevel(4);
    record->setTutorialType(6);
    record->setIsMenuRecipeNew(true);
    record->setIsMenuBookNew(true);
    record->setIsTabBeeNew(true);
    record->setIsTabTreasureNew(true);
    record->setDiamondPiece(2);
    record->setIsBulk(true);
    // These two switches live only for the current run. They are set here so that finding them
    // false after the load proves they were not carried over.
    record->setIsMenuShopNew(true);
    record->setIsAdsInterstitial(true);
    record->addTimeSpeed(1);
    // Two hours pass, so the one-hour boost is over and the next purchase becomes a second entry
    // instead of extending the first. The same 7200 seconds also count as play time.
    m_clock.advance(7200);
    record->addTimeSpeed(3);
    record->addTimeItem(5);
    record->addTimeEnergy(12);
    record->saveData(true);
    reopenStore();

    // Loading into a second record makes sure that nothing is simply left over from the one that
    // was saved.
    HNYCommonInfoEntity* loaded = freshRecord();
    loaded->loadData();
    EXPECT_FALSE(loaded->isSound);
    EXPECT_TRUE(loaded->isExplain);
    EXPECT_TRUE(loaded->isSnsPosted);
    EXPECT_TRUE(loaded->isReview);
    EXPECT_TRUE(loaded->getIsFirstLogin());
    EXPECT_EQ(loaded->getLastLoginTime(), 1400000001);
    EXPECT_EQ(loaded->getLoginCnt(), 12);
    EXPECT_EQ(loaded->getLastSnsPresentTime(), 1400000002);
    // The test never sets playSec. The 7200 comes from the clock advance between creating the
    // record and saving it, so saveData has to add the running time itself.
    EXPECT_EQ(loaded->playSec, 7200);
    EXPECT_EQ(loaded->getLevel(), 7);
    EXPECT_EQ(loaded->getExp(), 4000);
    EXPECT_EQ(loaded->getNestLevel(), 3);
    EXPECT_EQ(loaded->getRoom(), 9);
    EXPECT_EQ(loaded->getGroundLevel(), 4);
    EXPECT_EQ(loaded->getTutorialType(), 6);
    EXPECT_TRUE(loaded->getIsMenuRecipeNew());
    EXPECT_TRUE(loaded->getIsMenuBookNew());
    EXPECT_TRUE(loaded->getIsTabBeeNew());
    EXPECT_TRUE(loaded->getIsTabTreasureNew());
    EXPECT_EQ(loaded->getDiamondPiece(), 2);
    EXPECT_TRUE(loaded->getIsBulk());
    // Both were true in the saved record, so false here is the starting value of the new one.
    EXPECT_FALSE(loaded->getIsMenuShopNew());
    EXPECT_FALSE(loaded->getIsAdsInterstitial());

    const TimeEntityArray& speed = loaded->getTimeSpeedArr();
    ASSERT_EQ(speed.size(), 2u);  // newest first, the expired one kept
    EXPECT_EQ(speed[0]->getStartTime(), kStartTime + 7200);
    EXPECT_EQ(speed[0]->getTimeHours(), 3);
    EXPECT_EQ(speed[1]->getStartTime(), kStartTime);
    EXPECT_EQ(speed[1]->getTimeHours(), 1);
    ASSERT_EQ(loaded->getTimeItemArr().size(), 1u);
    EXPECT_EQ(loaded->getTimeItemArr()[0]->getTimeHours(), 5);
    ASSERT_EQ(loaded->getTimeEnergyArr().size(), 1u);
    EXPECT_EQ(loaded->getTimeEnergyArr()[0]->getTimeHours(), 12);
}

TEST_F(CommonInfoEntityTest, EmptyStoreKeepsTheStartingValues) {
    HNYCommonInfoEntity* record = freshRecord();
    // Keys that are absent leave the fields alone. Falling back to 0 instead would give a new
    // player level 0 and no rooms, where 1 and 3 are expected.
    record->loadData();
    EXPECT_TRUE(record->isSound);
    EXPECT_EQ(record->getLevel(), 1);
    EXPECT_EQ(record->getRoom(), 3);
    EXPECT_EQ(record->getLastLoginTime(), 0);
    EXPECT_EQ(record->playSec, 0);
    EXPECT_TRUE(record->getTimeSpeedArr().empty());
}

TEST_F(CommonInfoEntityTest, StoredExperienceIsClampedOnLoad) {
    // Experience is held between 0 and 9999999. A stored 12000000 comes back as 9999999 and -40 as
    // 0, while 9999999 and 500 pass unchanged.
    const struct {
        int stored;
        long loaded;
    } cases[] = {{12000000, 9999999}, {9999999, 9999999}, {500, 500}, {-40, 0}};
    for (const auto& c : cases) {
        UserDefault::getInstance()->setIntegerForKey("exp", c.stored);
        // A new record for each row keeps the experience of the previous row from hiding a load
        // that did nothing.
        HNYCommonInfoEntity* record = freshRecord();
        record->loadData();
        EXPECT_EQ(record->getExp(), c.loaded) << "stored " << c.stored;
    }
}

TEST_F(CommonInfoEntityTest, OtherOutOfRangeValuesAreTakenAsStored) {
    UserDefault* store = UserDefault::getInstance();
    // All three lie above what play can reach: levels end at 99, nest levels at 6 and rooms at 20.
    // Unlike experience they are not cut on load, so the methods that look them up in a table must
    // cope with them.
    store->setIntegerForKey("level", 150);
    store->setIntegerForKey("nestLevel", 9);
    store->setIntegerForKey("room", 40);
    HNYCommonInfoEntity* record = freshRecord();
    record->loadData();
    EXPECT_EQ(record->getLevel(), 150);
    EXPECT_EQ(record->getNestLevel(), 9);
    EXPECT_EQ(record->getRoom(), 40);
    // Nothing above the table: no crash, no progress to show.
    EXPECT_EQ(record->getNextLevelExp(), 0);
    // A level past the end has no next threshold, so the progress must be a plain 0 and not a
    // division or a read beyond the table.
    EXPECT_EQ(record->getNextLevelScale(), 0.f);
    EXPECT_FALSE(record->updateLevel());
    // Nest level 9 has no room limit of its own and gives 0. With 40 rooms already above that,
    // addRoom refuses instead of adding more.
    EXPECT_EQ(record->getMaxRoom(), 0);
    EXPECT_FALSE(record->addRoom());
}

TEST_F(CommonInfoEntityTest, DamagedTimeTextKeepsTheFieldAndIsLogged) {
    UserDefault* store = UserDefault::getInstance();
    // Text with trailing letters is refused as a whole. The field keeps its 0 and does not take
    // the leading 12.
    store->setStringForKey("lastLoginTime", "12ab");
    store->setStringForKey("playSec", "");
    // A good value beside two damaged ones must still be read, so one bad key does not stop the
    // rest of the load.
    store->setStringForKey("lastSnsPresentTime", "1400000000");
    HNYCommonInfoEntity* record = freshRecord();
    record->loadData();
    EXPECT_EQ(record->getLastLoginTime(), 0);
    EXPECT_EQ(record->playSec, 0);
    EXPECT_EQ(record->getLastSnsPresentTime(), 1400000000);
    EXPECT_TRUE(hasLog("lastLoginTime"));
}

TEST_F(CommonInfoEntityTest, BoostCountDecidesWhatIsRead) {
    UserDefault* store = UserDefault::getInstance();
    // Leftovers of an earlier, longer array stay in the store but are not read.
    store->setIntegerForKey("tiArrCnt", 1);
    // Entry 0 lies inside the count of 1 and is read; entry 1 has complete keys too, but the count
    // ends the reading before it.
    store->setStringForKey("tiArr0Time", "1402000000");
    store->setIntegerForKey("tiArr0Hours", 4);
    store->setStringForKey("tiArr1Time", "1401000000");
    store->setIntegerForKey("tiArr1Hours", 9);
    // A count no save writes must not make the launch read without end.
    store->setIntegerForKey("teArrCnt", 2000000000);
    HNYCommonInfoEntity* record = freshRecord();
    record->loadData();
    ASSERT_EQ(record->getTimeItemArr().size(), 1u);
    EXPECT_EQ(record->getTimeItemArr()[0]->getStartTime(), 1402000000);
    EXPECT_EQ(record->getTimeItemArr()[0]->getTimeHours(), 4);
    // The count is cut to three, the same limit that buying boosts keeps to. No entry keys were
    // stored for this kind, yet three entries are created, so missing entry keys do not shorten
    // the array.
    EXPECT_EQ(record->getTimeEnergyArr().size(), 3u);
    EXPECT_TRUE(hasLog("teArrCnt"));
}

// --- Daily tests -------------------------------------------------------------------------

struct DayCase {
    int stored[3];  // year, month, day; year 0 means nothing given yet
    int now[3];
    // The expected answer for both the login check and the SNS check, which follow the same rule.
    bool newDay;
};

// Adds parameters to the existing fixture. WithParamInterface is used because the fixture already
// brings in the test base class, which TestWithParam would inherit a second time.
class DailyTest : public CommonInfoEntityTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DailyTest, ComparesCalendarFieldsOneByOne) {
    // A new day is found when the stored year, month or day is smaller than today's, each compared
    // on its own. So 2014/7/20 against 2014/6/25 counts as new because 20 < 25, while 2014/6/16
    // against 2014/6/15 has no smaller field and does not.
    const DayCase& c = GetParam();
    // Year 0 is passed on as time 0, the value of a fresh record, and never goes through the
    // calendar conversion.
    const long storedTime =
        c.stored[0] == 0 ? 0 : static_cast<long>(localEpoch(c.stored[0], c.stored[1], c.stored[2]));
    m_clock.setSeconds(localEpoch(c.now[0], c.now[1], c.now[2], 8));
    HNYCommonInfoEntity* record = freshRecord();
    record->setLastLoginTime(storedTime);
    record->setLastSnsPresentTime(storedTime);
    EXPECT_EQ(record->isDailyLogin(), c.newDay);
    EXPECT_EQ(record->isDailySnsPresent(), c.newDay);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DailyTest,
    ::testing::Values(DayCase{{0, 0, 0}, {2014, 6, 15}, true},        // never given
                      DayCase{{2014, 12, 31}, {2015, 1, 1}, true},    // year smaller
                      DayCase{{2014, 3, 31}, {2014, 4, 1}, true},     // month smaller
                      DayCase{{2014, 6, 14}, {2014, 6, 15}, true},    // day smaller
                      DayCase{{2014, 6, 15}, {2014, 6, 15}, false},   // same date
                      DayCase{{2014, 6, 16}, {2014, 6, 15}, false},   // clock set back a day
                      DayCase{{2015, 1, 10}, {2014, 12, 20}, true},   // set back, month smaller
                      DayCase{{2013, 6, 20}, {2014, 5, 10}, true},    // year smaller only
                      DayCase{{2014, 7, 20}, {2014, 6, 25}, true}));  // set back, day smaller

TEST_F(CommonInfoEntityTest, DayTestsLogBothDates) {
    HNYCommonInfoEntity* record = freshRecord();
    // Only two minutes lie between this and the clock time set below, yet the date changes. The
    // check looks at dates, not at 24 elapsed hours.
    record->setLastLoginTime(localEpoch(2014, 12, 31, 23, 59));
    record->setLastSnsPresentTime(localEpoch(2014, 3, 2));
    m_clock.setSeconds(localEpoch(2015, 1, 1, 0, 1));
    EXPECT_TRUE(record->isDailyLogin());
    EXPECT_TRUE(record->isDailySnsPresent());
    // Month and day are logged without leading zeros, and the stored date stands before the
    // current one.
    EXPECT_TRUE(hasLog("ログインチェック： 2014/12/31 -> 2015/1/1"));
    EXPECT_TRUE(hasLog("SNSプレゼントチェック： 2014/3/2 -> 2015/1/1"));
}

TEST_F(CommonInfoEntityTest, DayTestsUseLocalTime) {
    // 23:30 UTC on the 14th is already the 15th in Tokyo.
    const long stored = 1402788600;  // 2014-06-14 23:30:00 UTC
    // In Tokyo the two times are 08:30 and 18:00 on the 15th, so it is the same day. In UTC they
    // fall on the 14th and the 15th.
    m_clock.setSeconds(1402822800);  // 2014-06-15 09:00:00 UTC
    HNYCommonInfoEntity* record = freshRecord();
    record->setLastLoginTime(stored);
    EXPECT_FALSE(record->isDailyLogin());
    // The same record now gives the other answer, so the time zone is applied at each check and
    // not kept from when the time was set.
    setTimeZone("UTC");
    EXPECT_TRUE(record->isDailyLogin());
}

TEST_F(CommonInfoEntityTest, GiftBookkeepingUsesTheClock) {
    HNYCommonInfoEntity* record = freshRecord();
    record->updateLoginTime();
    record->updateSnsPresentTime();
    EXPECT_EQ(record->getLastLoginTime(), kStartTime);
    EXPECT_EQ(record->getLastSnsPresentTime(), kStartTime);
    EXPECT_FALSE(record->isDailyLogin());
    // The returned number is the count after adding, which lets a caller use it directly as
    // today's login number.
    EXPECT_EQ(record->addLoginCnt(), 1);
    EXPECT_EQ(record->addLoginCnt(), 2);
    m_clock.advance(24 * 3600);
    EXPECT_TRUE(record->isDailyLogin());
}

// --- Play time ---------------------------------------------------------------------------

TEST_F(CommonInfoEntityTest, PlayTimeCountsOnlyTimeInTheForeground) {
    HNYCommonInfoEntity* record = freshRecord();
    m_clock.advance(90);
    EXPECT_EQ(record->getPlaySec(), 90);
    // Saving moves the 90 seconds into playSec, and the stored text shows the same total.
    record->saveDataForPlaySec(false);
    EXPECT_EQ(record->playSec, 90);
    EXPECT_EQ(stored("playSec").text, "90");

    m_clock.advance(3600);  // in the background
    // Restarts the counting point on return to the foreground. Without this call the hour spent in
    // the background would be added, and the last check would see 3700 instead of 100.
    record->updateLastPlayTime();
    m_clock.advance(10);
    EXPECT_EQ(record->getPlaySec(), 100);
}

// --- Experience and level ----------------------------------------------------------------

TEST_F(CommonInfoEntityTest, ExperienceIsCapped) {
    HNYCommonInfoEntity* record = freshRecord();
    record->setExp(9999990);
    // 9999990 + 20 would be 10000010; the sum is cut to the same 9999999 that loading uses.
    record->addExp(20);
    EXPECT_EQ(record->getExp(), 9999999);
}

TEST_F(CommonInfoEntityTest, LevelJumpsSeveralLevelsOnce) {
    HNYCommonInfoEntity* record = freshRecord();
    record->addExp(500);
    // One call climbs from level 1 straight to 4, because 500 lies between 450, where level 4
    // starts, and 930, where level 5 starts. The second call finds the level already right and
    // returns false, so a level-up is reported once.
    EXPECT_TRUE(record->updateLevel());
    EXPECT_EQ(record->getLevel(), 4);
    EXPECT_FALSE(record->updateLevel());
    EXPECT_EQ(record->getNextLevelExp(), 930 - 500);
    // Progress is measured inside the level: 50 of 480 points, about 0.1, and not 500 of 930.
    EXPECT_FLOAT_EQ(record->getNextLevelScale(), (500.f - 450.f) / (930.f - 450.f));
}

TEST_F(CommonInfoEntityTest, LevelNeverGoesDown) {
    HNYCommonInfoEntity* record = freshRecord();
    record->setLevel(10);
    // 200 points are too few even for level 4. updateLevel only raises the level, so a record with
    // too little experience keeps what it has.
    record->setExp(200);
    EXPECT_FALSE(record->updateLevel());
    EXPECT_EQ(record->getLevel(), 10);
}

TEST_F(CommonInfoEntityTest, TopLevelHasNothingLeft) {
    // Both values give level 99, the second being the experience cap. With no level above it, the
    // remaining points and the progress are 0 and there is no next threshold to divide by.
    for (long exp : {9556500L, 9999999L}) {
        HNYCommonInfoEntity* record = freshRecord();
        record->setExp(exp);
        EXPECT_TRUE(record->updateLevel());
        EXPECT_EQ(record->getLevel(), 99);
        EXPECT_EQ(record->getNextLevelExp(), 0);
        EXPECT_EQ(record->getNextLevelScale(), 0.f);
    }
}

TEST_F(CommonInfoEntityTest, ProgressInsideALevel) {
    HNYCommonInfoEntity* record = freshRecord();
    // Level 3 runs from 180 to 450, so 315 is exactly halfway: 135 points gained and 135 to go.
    record->setExp(315);
    record->updateLevel();
    EXPECT_EQ(record->getLevel(), 3);
    EXPECT_EQ(record->getNextLevelExp(), 135);
    EXPECT_FLOAT_EQ(record->getNextLevelScale(), 0.5f);
}

// --- Nest, rooms, flower field, pieces ---------------------------------------------------

TEST_F(CommonInfoEntityTest, RoomsAllowedByNestLevel) {
    // Indexed by nest level. Only 1 to 6 have a limit; 0 and 7 stand just outside the range on
    // either side and must give 0 instead of reading past the table.
    const int expected[] = {0, 4, 7, 10, 13, 16, 20, 0};
    HNYCommonInfoEntity* record = freshRecord();
    for (int nest = 0; nest <= 7; ++nest) {
        record->setNestLevel(nest);
        EXPECT_EQ(record->getMaxRoom(), expected[nest]) << "nest " << nest;
    }
}

TEST_F(CommonInfoEntityTest, RoomsStopAtTheNestLimit) {
    const struct {
        int nest;
        int last;
    } cases[] = {{1, 4}, {6, 20}};
    for (const auto& c : cases) {
        HNYCommonInfoEntity* record = freshRecord();
        record->setNestLevel(c.nest);
        // A new record has 3 rooms, so nest level 1 allows one step to 4 and level 6 allows
        // seventeen to 20. The loop ends only because addRoom returns false at the limit.
        while (record->addRoom()) {
        }
        EXPECT_EQ(record->getRoom(), c.last) << "nest " << c.nest;
    }
}

TEST_F(CommonInfoEntityTest, NestAndFlowerFieldStopAtSix) {
    HNYCommonInfoEntity* record = freshRecord();
    int nestSteps = 0;
    int groundSteps = 0;
    while (record->addNestLevel()) ++nestSteps;
    while (record->addGroundLevel()) ++groundSteps;
    // Both start at 1, so five successful steps lead to 6. The sixth call must return false and
    // leave the value alone, or the loops above would not stop there.
    EXPECT_EQ(nestSteps, 5);
    EXPECT_EQ(groundSteps, 5);
    EXPECT_EQ(record->getNestLevel(), 6);
    EXPECT_EQ(record->getGroundLevel(), 6);
    EXPECT_FLOAT_EQ(record->getGroundLevelPlusRate(), 0.5f);
}

TEST_F(CommonInfoEntityTest, ThreePiecesMakeOneDiamondPerCall) {
    HNYCommonInfoEntity* record = freshRecord();
    record->addDiamondPiece(5);
    // Uses three of the five pieces and leaves 2. The next call has too few, returns false and
    // takes nothing.
    EXPECT_TRUE(record->changeDiamondFromPiece());
    EXPECT_EQ(record->getDiamondPiece(), 2);
    EXPECT_FALSE(record->changeDiamondFromPiece());
    EXPECT_EQ(record->getDiamondPiece(), 2);
}

// --- Timed boosts ------------------------------------------------------------------------

TEST_F(CommonInfoEntityTest, BuyingAgainWhileRunningExtendsTheFirstEntry) {
    HNYCommonInfoEntity* record = freshRecord();
    record->addTimeSpeed(1);
    m_clock.advance(1800);
    record->addTimeSpeed(1);
    const TimeEntityArray& arr = record->getTimeSpeedArr();
    // The first boost still has half an hour to run, so the new hour is added to it. The start
    // stays the same and the end moves from one hour to two hours after it, so no paid time is
    // lost.
    ASSERT_EQ(arr.size(), 1u);
    EXPECT_EQ(arr[0]->getStartTime(), kStartTime);
    EXPECT_EQ(arr[0]->getTimeHours(), 2);
    EXPECT_EQ(arr[0]->getEndTime(), kStartTime + 2 * 3600);
}

TEST_F(CommonInfoEntityTest, BoostEndingThisSecondStillCountsAsRunning) {
    HNYCommonInfoEntity* record = freshRecord();
    record->addTimeItem(1);
    // The clock now stands exactly on the end time. The end is inclusive, so the purchase extends
    // the entry to 2 hours and adds no second one.
    m_clock.advance(3600);
    record->addTimeItem(1);
    ASSERT_EQ(record->getTimeItemArr().size(), 1u);
    EXPECT_EQ(record->getTimeItemArr()[0]->getTimeHours(), 2);
}

TEST_F(CommonInfoEntityTest, BuyingAfterTheEndAddsANewFrontEntry) {
    HNYCommonInfoEntity* record = freshRecord();
    record->addTimeEnergy(12);
    // One second past the end is the first moment at which a purchase starts a new entry with its
    // own start time.
    m_clock.advance(12 * 3600 + 1);
    record->addTimeEnergy(12);
    const TimeEntityArray& arr = record->getTimeEnergyArr();
    ASSERT_EQ(arr.size(), 2u);
    EXPECT_EQ(arr[0]->getStartTime(), kStartTime + 12 * 3600 + 1);
    EXPECT_EQ(arr[1]->getStartTime(), kStartTime);  // expired but kept
}

TEST_F(CommonInfoEntityTest, AFourthEntryPushesTheOldestOut) {
    HNYCommonInfoEntity* record = freshRecord();
    for (int i = 0; i < 4; ++i) {
        record->addTimeSpeed(1);
        // Two hours outlast each one-hour boost, so every purchase adds an entry. They start 0, 2,
        // 4 and 6 hours after the start time; the fourth drops the one at 0, leaving 6 in front
        // and 2 at the back.
        m_clock.advance(2 * 3600);
    }
    const TimeEntityArray& arr = record->getTimeSpeedArr();
    ASSERT_EQ(arr.size(), 3u);
    EXPECT_EQ(arr[0]->getStartTime(), kStartTime + 3 * 2 * 3600);
    EXPECT_EQ(arr[2]->getStartTime(), kStartTime + 1 * 2 * 3600);
}

TEST_F(CommonInfoEntityTest, BoostKindsAreIndependent) {
    // The three kinds share the same rules but must not share an array.
    HNYCommonInfoEntity* record = freshRecord();
    record->addTimeSpeed(1);
    EXPECT_EQ(record->getTimeSpeedArr().size(), 1u);
    EXPECT_TRUE(record->getTimeItemArr().empty());
    EXPECT_TRUE(record->getTimeEnergyArr().empty());
}

TEST_F(CommonInfoEntityTest, SettingAnArrayHoldsItsEntries) {
    // Held by a RefPtr because the autorelease pool is cleared below, which could otherwise free
    // the record before the last checks.
    pollen::RefPtr<HNYCommonInfoEntity> record = freshRecord();
    TimeEntityArray arr;
    {
        TimeEntity* entry = TimeEntity::create();
        entry->setTimeHours(4);
        arr.emplace_back(entry);
    }
    record->setTimeSpeedArr(arr);
    // The argument is the record's own array here. A setter that let go of the old entries before
    // taking hold of the new ones could lose them.
    record->setTimeSpeedArr(record->getTimeSpeedArr());  // the same array again changes nothing
    arr.clear();
    // With the local array emptied and the pool cleared, the record's own hold is what keeps the
    // entry alive for the checks below.
    pollen::AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(record->getTimeSpeedArr().size(), 1u);
    EXPECT_EQ(record->getTimeSpeedArr()[0]->getTimeHours(), 4);
}

}  // namespace
