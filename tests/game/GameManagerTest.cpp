/*
 * Drives the game manager the way the running game does, through its shared instance and through
 * posted notifications, and checks what comes out in three places: the manager's own records, the
 * UserDefault store, and the calls that reach the device. The fixture swaps a recorder in for the
 * device bridge before each test, and its base supplies the log, store and singleton helpers.
 * Tests on store keys, purchases or balances build on a new player's start of 200 honey and 3
 * diamonds. The animation tests instead run step tables against a lock with one owner at a time.
 */
#include <memory>

#include "Common/HNYGameManager.h"
#include "Common/HNYMainManager.h"
#include "Common/OsUtils.h"
#include "Common/PurchaseResultValue.h"
#include "Data/DiaBuyDataManager.h"
#include "GameTestFixture.h"
#include "core/Scene.h"
#include "core/TransitionScene.h"

namespace {

using pollen::UserDefault;

/// Records what the game asks of the device.
class RecordingOsUtils : public OsUtils {
public:
    void showRankView() override { calls.push_back("showRankView"); }
    void showReviewView() override { calls.push_back("showReviewView"); }
    // The id and score are joined into one string, so a test can check the whole request with a
    // single comparison.
    void submitRankData(const std::string& id, const std::string& score) override {
        calls.push_back("submitRankData " + id + " " + score);
    }
    void showAlert(const std::string& message) override { calls.push_back("showAlert " + message); }

    // Calls stay in the order they were made, which lets a test check sequence as well as content.
    // An empty list proves the device was never asked for one of the four recorded actions.
    std::vector<std::string> calls;
};

class GameManagerTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        auto utils = std::make_unique<RecordingOsUtils>();
        // The raw pointer has to be taken before the move, because utils is null afterwards. It
        // does not own the recorder, so it is usable only while that recorder is still the
        // installed one.
        m_os = utils.get();
        OsUtils::setSharedUtils(std::move(utils));
    }

    RecordingOsUtils* m_os = nullptr;
};

// --- Creation, load and save -------------------------------------------------------------

TEST_F(GameManagerTest, CreatedWithTheNewPlayersRecords) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // The main manager must hand out the same object, not a second one with balances of its own.
    EXPECT_EQ(HNYMainManager::getGameManager(), manager);
    EXPECT_EQ(manager->getCommonEt()->getPrefix(), "");
    EXPECT_EQ(manager->getScoreNormalEt()->getPrefix(), "normal_");
    EXPECT_EQ(manager->getMoneyEt()->getPrefix(), "money_");
    EXPECT_EQ(manager->getDiamondEt()->getPrefix(), "dia_");
    EXPECT_EQ(manager->getMoneyEt()->getMoney(), 200);
    EXPECT_EQ(manager->getMoneyEt()->getMoneyTotal(), 200);
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), 3);
    EXPECT_EQ(manager->getDiamondEt()->getMoneyTotal(), 3);
    EXPECT_TRUE(manager->getIsAnimating());
    // No stop owner goes together with a running animation; every animation sequence further down
    // ends in this same pair.
    EXPECT_EQ(manager->getStopControl(), kControlTypeNone);
}

TEST_F(GameManagerTest, OneManagerForTheProcess) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    HNYMoneyInfoEntity* honey = manager->getMoneyEt();
    // Draining the pool releases whatever only the pool was keeping alive. The manager and its
    // honey record must be held elsewhere, so the old pointers still match and the balance still
    // reads 200.
    pollen::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(HNYGameManager::sharedInstance(), manager);
    EXPECT_EQ(manager->getMoneyEt(), honey);
    EXPECT_EQ(honey->getMoney(), 200);
}

TEST_F(GameManagerTest, ObserverOfTheStartingBalanceFindsTheManagerBeingBuilt) {
    std::vector<HNYGameManager*> seen;
    // The observer is registered before the manager exists, so it catches the balance update
    // posted during construction. Its nested sharedInstance call must return the object being
    // built instead of starting another.
    pollen::NotificationCenter::getInstance()->addObserver(
        "money_notificationUpdateMoney",
        [&](pollen::Ref*) { seen.push_back(HNYGameManager::sharedInstance()); });
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // A one-element list checks two things: the update was seen exactly once, and the manager seen
    // then is the one returned in the end.
    EXPECT_EQ(seen, std::vector<HNYGameManager*>{manager});
}

TEST_F(GameManagerTest, FirstLaunchLeavesTheStartingRecordsInTheStore) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // Nothing has been saved yet, so loading must leave the starting values alone and not
    // overwrite them with zeros.
    manager->loadAllData();
    EXPECT_TRUE(hasLog("全データを読み込みました。"));
    EXPECT_EQ(manager->getMoneyEt()->getMoney(), 200);
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), 3);
    EXPECT_EQ(manager->getCommonEt()->getLevel(), 1);
    EXPECT_EQ(manager->getCommonEt()->getRoom(), 3);

    ASSERT_EQ(manager->getCommonEt()->getLoginCnt(), 0);  // never played: save once
    manager->saveAllData();
    EXPECT_TRUE(hasLog("全データが保存されました。"));
    EXPECT_FALSE(UserDefault::getInstance()->hasPendingChanges());

    // The checks that follow read from a reopened store, so they see what was really written out
    // and not values still held in memory.
    reopenStore();
    UserDefault* store = UserDefault::getInstance();
    // The default of -1 is a value none of these records should hold, so a missing key shows up as
    // a failure. That matters most for the play count and submitted score, whose correct value is
    // 0.
    EXPECT_EQ(store->getIntegerForKey("money_money", -1), 200);
    EXPECT_EQ(store->getIntegerForKey("money_moneyTotal", -1), 200);
    EXPECT_EQ(store->getIntegerForKey("dia_money", -1), 3);
    EXPECT_EQ(store->getIntegerForKey("level", -1), 1);
    EXPECT_EQ(store->getIntegerForKey("room", -1), 3);
    EXPECT_EQ(store->getIntegerForKey("normal_playCount", -1), 0);
    EXPECT_EQ(store->getDoubleForKey("normal_submitedScore", -1.0), 0.0);
}

TEST_F(GameManagerTest, StoredBalancesReplaceTheStartingOnes) {
    HNYGameManager::sharedInstance()->loadAllData();
    // Spending lowers the balance from 200 to 50 but leaves the running total at 200, so the two
    // stored numbers differ and a mix-up between them would show.
    HNYGameManager::sharedInstance()->getMoneyEt()->useMoney(150);
    HNYGameManager::sharedInstance()->saveAllData();

    resetSingletons();  // the next launch
    // The manager is fetched again after the reset. The new one starts at 200 honey, so reading 50
    // shows that the load replaced the starting balance.
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    manager->loadAllData();
    EXPECT_EQ(manager->getMoneyEt()->getMoney(), 50);
    EXPECT_EQ(manager->getMoneyEt()->getMoneyTotal(), 200);
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), 3);
}

// --- Store purchases ---------------------------------------------------------------------

TEST_F(GameManagerTest, FailedPurchaseCreditsNothing) {
    // The manager is created before the post because it is what reacts to the purchase
    // notification. The checks follow directly, so the handling must be finished by the time the
    // post returns.
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    pollen::NotificationCenter::getInstance()->postNotification(
        NOTIFICATION_END_PURCHASE, PurchaseResultValue::create("vo.zorava.buzzkin.charge1", false));
    EXPECT_TRUE(hasLog("課金処理が失敗しました。 (vo.zorava.buzzkin.charge1)"));
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), 3);
    EXPECT_TRUE(m_os->calls.empty());
}

TEST_F(GameManagerTest, UnknownProductCreditsNothing) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // The store reports success here, but the product id has no entry in the purchase data. The
    // outcome must match a failed purchase: no diamonds and no alert, only a different log line.
    pollen::NotificationCenter::getInstance()->postNotification(
        NOTIFICATION_END_PURCHASE, PurchaseResultValue::create("vo.zorava.buzzkin.charge9", true));
    EXPECT_TRUE(hasLog(
        "課金処理が失敗しました。データの問題の可能性があります。 (vo.zorava.buzzkin.charge9)"));
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), 3);
    EXPECT_TRUE(m_os->calls.empty());
}

TEST_F(GameManagerTest, PurchaseWithoutAResultIsIgnored) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // The notification carries no object at all, so the handler must cope with a missing result
    // before reading a product id from it.
    pollen::NotificationCenter::getInstance()->postNotification(NOTIFICATION_END_PURCHASE);
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), 3);
    EXPECT_TRUE(m_os->calls.empty());
}

TEST_F(GameManagerTest, SuccessfulPurchaseCreditsAndSavesTheDiamonds) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    DiaBuyDataEntity* product =
        DiaBuyDataManager::sharedInstance()->getDataByProductId("vo.zorava.buzzkin.charge1");
    // Stops the test here if the product is missing, since the next line reads through the
    // pointer.
    ASSERT_NE(product, nullptr);
    // The amount comes from the product data, so the test still holds when the size of the pack
    // changes.
    const int diamonds = static_cast<int>(product->getDiamond());

    pollen::NotificationCenter::getInstance()->postNotification(
        NOTIFICATION_END_PURCHASE, PurchaseResultValue::create("vo.zorava.buzzkin.charge1", true));
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), 3 + diamonds);
    // The test never calls saveAllData, so a store with no pending changes shows that the purchase
    // handling saved the diamonds itself.
    EXPECT_FALSE(UserDefault::getInstance()->hasPendingChanges());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("dia_money", -1), 3 + diamonds);
    // The size is asserted first because indexing an empty list would be undefined behaviour.
    ASSERT_EQ(m_os->calls.size(), 1u);
    EXPECT_EQ(m_os->calls[0],
              pollen::stringFormat("showAlert ダイヤ×%dを購入しました。", diamonds));
    EXPECT_TRUE(hasLog("課金処理が成功しました。 (vo.zorava.buzzkin.charge1)"));
}

// --- Ranking and device views ------------------------------------------------------------

TEST_F(GameManagerTest, RankingReceivesTheHoneyTotal) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    manager->getMoneyEt()->addMoney(1000);
    // Honey goes from 200 to 1200 and then to 0, while the total stays at 1200. The score sent
    // must therefore be the total earned, not the balance.
    manager->getMoneyEt()->useMoney(1200);
    manager->submitRankData();
    ASSERT_EQ(m_os->calls.size(), 1u);
    EXPECT_EQ(m_os->calls[0], "submitRankData vo.zorava.buzzkin.totalHoney 1200");
}

TEST_F(GameManagerTest, NoHoneyEverEarnedSubmitsNothing) {
    // The zero is stored before the manager exists. Loading then replaces the starting total of
    // 200, the only way here to reach a total of 0, and the submission must be skipped.
    UserDefault::getInstance()->setIntegerForKey("money_moneyTotal", 0);
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    manager->loadAllData();
    manager->submitRankData();
    EXPECT_TRUE(m_os->calls.empty());
}

TEST_F(GameManagerTest, ViewsAreForwardedToTheDevice) {
    HNYGameManager::sharedInstance()->showRankView();
    HNYGameManager::sharedInstance()->showReviewView();
    // The extra parentheses keep the comma inside the braces from being read as a macro argument
    // separator.
    EXPECT_EQ(m_os->calls, (std::vector<std::string>{"showRankView", "showReviewView"}));
}

// --- Social post text --------------------------------------------------------------------

TEST_F(GameManagerTest, PostTextCarriesTheStoreLinksThatAreSet) {
    struct Case {
        bool withRate;
        const char* text;
        const char* ios;
        const char* android;
        const char* expected;
    };
    // The rows cover both links, both links with the rate, no links, and Android only. An empty
    // link drops its whole tag, while the space after the text stays even when no tag follows.
    const Case cases[] = {
        {false, "", "https://a.example/i", "https://a.example/a",
         "【あつめて！バズキン】 [iOS]https://a.example/i [Android]https://a.example/a "},
        {true, "おすすめアプリ！", "https://a.example/i", "https://a.example/a",
         "【あつめて！バズキン】おすすめアプリ！図鑑コンプ率 3％！ [iOS]https://a.example/i "
         "[Android]https://a.example/a "},
        {false, "", "", "", "【あつめて！バズキン】 "},
        {false, "x", "", "https://a.example/a",
         "【あつめて！バズキン】x [Android]https://a.example/a "},
    };
    for (const Case& c : cases) {
        // Adds the expected text to a failure message, which tells the rows of the loop apart.
        SCOPED_TRACE(c.expected);
        // A new player has found 1 of 36 species: 2.8 % prints as 3.
        EXPECT_EQ(
            HNYGameManager::composeSnsComment(c.text, c.withRate, 1.f / 36.f, c.ios, c.android),
            c.expected);
    }
}

TEST_F(GameManagerTest, PostTextUsesTheBuildsStoreLinks) {
    // The argument order differs between the two functions: the rate flag comes first here and
    // second in composeSnsComment. The 1/36 below is the rate the manager must work out by itself
    // for a new player.
    const std::string text = HNYGameManager::sharedInstance()->getSnsComment(true, "t");
    EXPECT_EQ(text, HNYGameManager::composeSnsComment("t", true, 1.f / 36.f,
                                                      HNYGameManager::getStoreLinkIos(),
                                                      HNYGameManager::getStoreLinkAndroid()));
    EXPECT_EQ(text.find("example.com"), std::string::npos);
}

// --- Animation control -------------------------------------------------------------------

struct AnimationStep {
    bool stop;  // false: start
    kControlType control;
    bool animatingAfter;
    // The party that holds the stop once the step is done, which need not be the party that made
    // the call.
    kControlType stopControlAfter;
};

struct AnimationCase {
    // Becomes part of the test name, so it must be unique and contain only letters and digits.
    const char* name;
    std::vector<AnimationStep> steps;
    // Counts the stops that took effect, not the stop steps. An ignored call must leave no log
    // line, so a case with two stops can still expect 1.
    int stopLogs;
    int startLogs;
};

class AnimationControlTest : public GameManagerTest,
                             public ::testing::WithParamInterface<AnimationCase> {};

// Replays one table row by row and checks the state after every step, so a wrong state in the
// middle is caught even if the sequence ends correctly.
TEST_P(AnimationControlTest, OnlyThePartyThatStoppedCanResume) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    pollen::Director* director = pollen::Director::getInstance();
    int index = 0;
    for (const AnimationStep& step : GetParam().steps) {
        if (step.stop) {
            manager->stopAnimation(step.control);
        } else {
            manager->startAnimation(step.control);
        }
        EXPECT_EQ(manager->getIsAnimating(), step.animatingAfter) << "step " << index;
        // The manager's flag and the director's real state are checked separately, because they
        // could drift apart if only one were updated.
        EXPECT_EQ(director->isAnimating(), step.animatingAfter) << "step " << index;
        EXPECT_EQ(manager->getStopControl(), step.stopControlAfter) << "step " << index;
        ++index;
    }
    EXPECT_EQ(countLog("stopAnimation("), GetParam().stopLogs);
    EXPECT_EQ(countLog("startAnimation("), GetParam().startLogs);
}

const kControlType kBg = kControlTypeBackground;
const kControlType kAds = kControlTypeAds;
const kControlType kNone = kControlTypeNone;

// The first party to stop holds the lock until it starts again. With an advertisement inside a
// background stop, the background keeps the lock, its start resumes the animation, and the later
// advertisement start finds it running and does nothing. With the roles swapped, the background
// start is ignored and only the advertisement start resumes. Both sequences log one stop and one
// start.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnimationControlTest,
    ::testing::Values(
        AnimationCase{
            "BackgroundAndBack", {{true, kBg, false, kBg}, {false, kBg, true, kNone}}, 1, 1},
        AnimationCase{"BackgroundDuringAdvertisement",
                      {{true, kAds, false, kAds},
                       {true, kBg, false, kAds},
                       {false, kBg, false, kAds},
                       {false, kAds, true, kNone}},
                      1,
                      1},
        AnimationCase{"AdvertisementDuringBackground",
                      {{true, kBg, false, kBg},
                       {true, kAds, false, kBg},
                       {false, kBg, true, kNone},
                       {false, kAds, true, kNone}},
                      1,
                      1},
        AnimationCase{"StartWhileRunningIsIgnored", {{false, kAds, true, kNone}}, 0, 0}),
    [](const ::testing::TestParamInfo<AnimationCase>& info) { return info.param.name; });

TEST_F(GameManagerTest, AnimationLogLinesNameTheParty) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    manager->stopAnimation(kControlTypeAds);
    manager->startAnimation(kControlTypeAds);
    // The log prints the numeric value of the control type, so renumbering the enum would break
    // these two lines.
    EXPECT_TRUE(hasLog("stopAnimation(5)"));
    EXPECT_TRUE(hasLog("startAnimation(5)"));
}

TEST_F(GameManagerTest, FullScreenAdvertisementHoldsTheAnimation) {
    // This removes the recorder, so m_os must not be used in the rest of this test.
    OsUtils::setSharedUtils(nullptr);  // the bridge's own advertisement half
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    OsUtils::sharedUtils()->showAdsInterstitial(ADS_INTERSTITIAL_TYPE_TITLE);
    EXPECT_FALSE(manager->getIsAnimating());
    EXPECT_EQ(manager->getStopControl(), kControlTypeAds);
    // The advertisement holds the stop, so a start from the background must change nothing until
    // the advertisement closes.
    manager->startAnimation(kControlTypeBackground);
    EXPECT_FALSE(manager->getIsAnimating());
    OsUtils::sharedUtils()->onCloseAdsInterstitial();
    EXPECT_TRUE(manager->getIsAnimating());
}

// --- Scenes ------------------------------------------------------------------------------

TEST_F(GameManagerTest, SceneChangesCrossFadeForAFifthOfASecond) {
    // The RefPtr keeps the scene alive for the whole test, including the pointer comparison at the
    // end.
    pollen::RefPtr<pollen::Scene> scene = pollen::Scene::create();
    pollen::TransitionScene* transition =
        HNYGameManager::sharedInstance()->getTransition(scene.get());
    ASSERT_NE(transition, nullptr);
    EXPECT_NE(dynamic_cast<pollen::TransitionCrossFade*>(transition), nullptr);
    EXPECT_FLOAT_EQ(transition->getDuration(), 0.2f);
    EXPECT_EQ(transition->getInScene(), scene.get());
}

TEST_F(GameManagerTest, SpriteScaleIsHalfTheContentScale) {
    pollen::Director* director = pollen::Director::getInstance();
    // The director is shared, so its scale is put back at the end. The checks in between are
    // EXPECT, which do not leave the test early, so a mismatch cannot skip the restore.
    const float saved = director->getContentScaleFactor();
    director->setContentScaleFactor(1.f);
    EXPECT_FLOAT_EQ(HNYGameManager::sharedInstance()->getScale(), 0.5f);
    director->setContentScaleFactor(2.f);
    EXPECT_FLOAT_EQ(HNYGameManager::sharedInstance()->getScale(), 1.f);
    director->setContentScaleFactor(saved);
}

}  // namespace
