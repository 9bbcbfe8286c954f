/*
 * Exercises a currency account: its balance, its lifetime total, the part set aside by a
 * reservation, and how these are stored under a key prefix. Two accounts with different prefixes
 * exist side by side, and the fixture counts the update notifications of each, so a test can tell
 * whether a call announced a change and on which account. Reserved money stays in the balance but
 * cannot be spent until it is released or settled. Stored values are written straight into
 * UserDefault where a test needs a state that normal calls would not produce.
 */
#include <climits>

#include "Common/HNYMoneyInfoEntity.h"
#include "GameTestFixture.h"

namespace {

using pollen::UserDefault;

class MoneyInfoEntityTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        m_honey = HNYMoneyInfoEntity::create("money_");
        m_diamond = HNYMoneyInfoEntity::create("dia_");
        // The observers listen by name, and each name is the account's prefix followed by
        // notificationUpdateMoney. A post from one account therefore never raises the other's
        // counter.
        auto* center = pollen::NotificationCenter::getInstance();
        center->addObserver("money_notificationUpdateMoney",
                            [this](pollen::Ref*) { ++m_honeyPosts; });
        center->addObserver("dia_notificationUpdateMoney",
                            [this](pollen::Ref*) { ++m_diamondPosts; });
    }

    /// A honey account holding `balance`, with the posts of setting it up forgotten.
    void giveHoney(int balance) {
        m_honey->addMoney(balance);
        m_honeyPosts = 0;
    }

    pollen::RefPtr<HNYMoneyInfoEntity> m_honey;
    pollen::RefPtr<HNYMoneyInfoEntity> m_diamond;
    int m_honeyPosts = 0;
    int m_diamondPosts = 0;
};

TEST_F(MoneyInfoEntityTest, NewAccountIsEmpty) {
    EXPECT_EQ(m_honey->getMoney(), 0);
    EXPECT_EQ(m_honey->getMoneyTotal(), 0);
    EXPECT_EQ(m_honey->getReservedMoney(), 0);
    EXPECT_EQ(m_honey->getLastChangeMoney(), 0);
    EXPECT_EQ(m_honey->getNotificationNameUpdateMoney(), "money_notificationUpdateMoney");
    EXPECT_EQ(m_diamond->getNotificationNameUpdateMoney(), "dia_notificationUpdateMoney");
}

// --- Adding and spending -----------------------------------------------------------------

TEST_F(MoneyInfoEntityTest, AddingStopsAtTheCapButTheTotalGrows) {
    // Balance and total both start at 9999990, so adding 100 takes both to the cap of 9999999. The
    // last change still reports the requested 100, not the 9 that fitted.
    giveHoney(9999990);
    m_honey->addMoney(100);
    EXPECT_EQ(m_honey->getMoney(), 9999999);
    EXPECT_EQ(m_honey->getMoneyTotal(), 9999999);
    EXPECT_EQ(m_honey->getLastChangeMoney(), 100);
    EXPECT_EQ(m_honeyPosts, 1);
    EXPECT_EQ(m_diamondPosts, 0);
}

// The stored total of 100 is far below its cap, which separates the two limits: the balance gains
// 9, but the total gains the full 100 and becomes 200.
TEST_F(MoneyInfoEntityTest, TotalGrowsByTheFullAmountWhenTheBalanceIsCapped) {
    UserDefault::getInstance()->setIntegerForKey("money_money", 9999990);
    UserDefault::getInstance()->setIntegerForKey("money_moneyTotal", 100);
    m_honey->loadData();
    m_honey->addMoney(100);
    EXPECT_EQ(m_honey->getMoney(), 9999999);
    EXPECT_EQ(m_honey->getMoneyTotal(), 200);
}

TEST_F(MoneyInfoEntityTest, SpendingNeverLowersTheTotal) {
    giveHoney(50);
    m_honey->useMoney(50);
    m_honey->addMoney(30);
    EXPECT_EQ(m_honey->getMoney(), 30);
    EXPECT_EQ(m_honey->getMoneyTotal(), 80);
}

// 5000000 + INT_MAX is 2152483647, more than an int can hold. A sum made in int before the cap is
// applied would overflow instead of ending at 9999999.
TEST_F(MoneyInfoEntityTest, HugeGrantHitsTheCapWithoutWrapping) {
    giveHoney(5000000);
    m_honey->addMoney(INT_MAX);
    EXPECT_EQ(m_honey->getMoney(), 9999999);
    EXPECT_EQ(m_honey->getMoneyTotal(), 9999999);
}

TEST_F(MoneyInfoEntityTest, SpendingExactlyTheBalanceWorks) {
    giveHoney(50);
    EXPECT_TRUE(m_honey->useMoney(50));
    EXPECT_EQ(m_honey->getMoney(), 0);
    EXPECT_EQ(m_honey->getLastChangeMoney(), -50);
    EXPECT_EQ(m_honey->getMoneyTotal(), 50);
    EXPECT_EQ(m_honeyPosts, 1);
}

TEST_F(MoneyInfoEntityTest, RefusedSpendingChangesAndPostsNothing) {
    giveHoney(50);
    // The 7 is a marker: a refused call that still wrote the last change would overwrite it.
    m_honey->setLastChangeMoney(7);
    EXPECT_FALSE(m_honey->useMoney(51));
    EXPECT_FALSE(m_honey->useMoney(-10));  // a negative price would pay the player
    EXPECT_EQ(m_honey->getMoney(), 50);
    EXPECT_EQ(m_honey->getLastChangeMoney(), 7);
    EXPECT_EQ(m_honeyPosts, 0);
}

// --- Reservation -------------------------------------------------------------------------

TEST_F(MoneyInfoEntityTest, ReservedPartIsNotSpendable) {
    // Of 100, 30 are set aside, so 70 can be spent and 71 cannot. Settling takes the 30 out of the
    // balance and clears the reservation, leaving 70. It is not recorded as a change: the last
    // change is still the 100 from the setup.
    giveHoney(100);
    EXPECT_TRUE(m_honey->reserveMoney(30));
    EXPECT_EQ(m_honeyPosts, 1);
    EXPECT_TRUE(hasLog("予約金額が 30G になりました。"));
    EXPECT_EQ(m_honey->getUsableMoney(), 70);
    EXPECT_TRUE(m_honey->canUseMoney(70));
    EXPECT_FALSE(m_honey->canUseMoney(71));
    EXPECT_FALSE(m_honey->useMoney(71));

    EXPECT_TRUE(m_honey->buyReservedMoney());
    EXPECT_EQ(m_honey->getMoney(), 70);
    EXPECT_EQ(m_honey->getReservedMoney(), 0);
    EXPECT_EQ(m_honey->getMoneyTotal(), 100);
    EXPECT_EQ(m_honey->getLastChangeMoney(), 100);
    EXPECT_TRUE(hasLog("予約金額 30G を清算しました。"));
    // One post for reserving and one for settling; the refused useMoney(71) between them added
    // none.
    EXPECT_EQ(m_honeyPosts, 2);
}

// The log line is written even on refusal and names the amount still reserved, here 0. The
// notification is posted on success alone.
TEST_F(MoneyInfoEntityTest, RefusedReservationStillLogs) {
    giveHoney(20);
    EXPECT_FALSE(m_honey->reserveMoney(21));
    EXPECT_EQ(m_honey->getReservedMoney(), 0);
    EXPECT_TRUE(hasLog("予約金額が 0G になりました。"));
    EXPECT_EQ(m_honeyPosts, 0);
}

TEST_F(MoneyInfoEntityTest, NothingReservedNothingSettled) {
    giveHoney(20);
    EXPECT_FALSE(m_honey->buyReservedMoney());
    EXPECT_EQ(m_honey->getMoney(), 20);
    EXPECT_EQ(m_honeyPosts, 0);
}

TEST_F(MoneyInfoEntityTest, ReleasingNeverMakesMoreThanTheBalanceSpendable) {
    giveHoney(100);
    m_honey->reserveMoney(40);
    m_honey->unreserveMoney(10);
    EXPECT_EQ(m_honey->getReservedMoney(), 30);
    EXPECT_TRUE(hasLog("予約金額が 30G になりました。"));
    // Releasing 500 of the remaining 30 stops at 0. If the reservation went to -470, the usable
    // amount would be 570 and 101 would pass the next check.
    m_honey->unreserveMoney(500);
    EXPECT_EQ(m_honey->getReservedMoney(), 0);
    EXPECT_FALSE(m_honey->canUseMoney(101));
    // The reservation and both releases post once each, including the release that was cut short.
    EXPECT_EQ(m_honeyPosts, 3);
}

// --- Store -------------------------------------------------------------------------------

TEST_F(MoneyInfoEntityTest, SavesUnderItsPrefix) {
    m_diamond->addMoney(12);
    m_diamond->useMoney(2);
    m_diamond->saveData(true);
    // Opening the store again makes the checks read what was saved rather than what is still held
    // in memory.
    reopenStore();
    UserDefault* store = UserDefault::getInstance();
    // The default of -1 tells a missing key from a stored 0, which is how the last of these checks
    // shows that the other prefix was left untouched.
    EXPECT_EQ(store->getIntegerForKey("dia_money", -1), 10);
    EXPECT_EQ(store->getIntegerForKey("dia_moneyTotal", -1), 12);
    EXPECT_EQ(store->getIntegerForKey("money_money", -1), -1);

    HNYMoneyInfoEntity* loaded = HNYMoneyInfoEntity::create("dia_");
    loaded->loadData();
    EXPECT_EQ(loaded->getMoney(), 10);
    EXPECT_EQ(loaded->getMoneyTotal(), 12);
}

// Balance and total are both forced into 0..9999999 on load: -5 becomes 0 and 12345678 becomes
// 9999999, while values inside the range, both ends included, come back unchanged.
TEST_F(MoneyInfoEntityTest, StoredValuesAreClampedOnLoad) {
    const struct {
        int stored;
        int loaded;
    } cases[] = {{-5, 0}, {12345678, 9999999}, {9999999, 9999999}, {0, 0}, {4321, 4321}};
    for (const auto& c : cases) {
        UserDefault::getInstance()->setIntegerForKey("money_money", c.stored);
        UserDefault::getInstance()->setIntegerForKey("money_moneyTotal", c.stored);
        HNYMoneyInfoEntity* account = HNYMoneyInfoEntity::create("money_");
        account->loadData();
        EXPECT_EQ(account->getMoney(), c.loaded) << "stored " << c.stored;
        EXPECT_EQ(account->getMoneyTotal(), c.loaded) << "stored " << c.stored;
    }
}

// A missing key means "leave as it is", not 0, so balances given before the first load survive it.
TEST_F(MoneyInfoEntityTest, NothingStoredKeepsTheCurrentBalance) {
    giveHoney(200);
    m_honey->loadData();
    EXPECT_EQ(m_honey->getMoney(), 200);
    EXPECT_EQ(m_honey->getMoneyTotal(), 200);
}

// The starting balances are added before the stored ones are read; that addition is no change
// a money display should count in.
TEST_F(MoneyInfoEntityTest, LoadingLeavesNoLastChangeToCount) {
    giveHoney(200);
    // Makes sure there is a change to forget; otherwise the check after loading would pass without
    // proving anything.
    ASSERT_EQ(m_honey->getLastChangeMoney(), 200);
    m_honey->loadData();
    EXPECT_EQ(m_honey->getLastChangeMoney(), 0);
}

TEST_F(MoneyInfoEntityTest, FormattedAmountCarriesTheUnitOnlyWhenAsked) {
    EXPECT_EQ(m_honey->getFormattedMoney(1234, true), "1234");
    EXPECT_EQ(m_diamond->getFormattedMoney(1234, true), "1234");
    // The unit is the optional second argument of create. It follows the number, also a negative
    // one, and without it the flag makes no difference.
    HNYMoneyInfoEntity* withUnit = HNYMoneyInfoEntity::create("normal_", "m");
    EXPECT_EQ(withUnit->getFormattedMoney(-7, true), "-7m");
    EXPECT_EQ(withUnit->getFormattedMoney(1234, false), "1234");
}

}  // namespace
