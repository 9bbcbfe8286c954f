/*
 * Checks the bridge between the game and the platform in both directions: requests the game sends
 * out, and reports the platform sends back in. SetUp installs a RecordingBridge as the shared
 * OsUtils, so outgoing requests can be read as strings in its calls list. Reports are made by
 * calling the bridge's methods directly, and their effects are read from the game's singletons,
 * the stored UserDefault values, the log or the posted notifications. A test that checks a
 * notification calls observe first, because an observer only receives later posts. Time comes from
 * m_clock, so a change of day needs no waiting.
 */
#include <filesystem>
#include <fstream>
#include <memory>

#include "BridgeTestSupport.h"
#include "Common/AndroidUtils.h"
#include "Common/NotificationDialogValue.h"
#include "Common/PurchaseResultValue.h"
#include "GameTestFixture.h"
#include "backend/headless/HeadlessBackend.h"
#include "core/Integer.h"
#include "core/LayerColor.h"
#include "core/Scene.h"

namespace {

class OsUtilsTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        auto bridge = std::make_unique<RecordingBridge>();
        // The raw pointer is taken before the move, because the local unique_ptr is null
        // afterwards. OsUtils owns the bridge from then on, so m_bridge is only good while this
        // one stays installed. A test that installs another bridge works through
        // OsUtils::sharedUtils() instead.
        m_bridge = bridge.get();
        OsUtils::setSharedUtils(std::move(bridge));
    }

    /// Keeps the object of each post of `name`, retained.
    void observe(const std::string& name) {
        pollen::NotificationCenter::getInstance()->addObserver(
            name, [this](pollen::Ref* object) { m_posted.push_back(object); });
    }

    RecordingBridge* m_bridge = nullptr;
    // Oldest post first. The references are strong, so a value can still be read after its sender
    // has let go of it.
    std::vector<pollen::RefPtr<pollen::Ref>> m_posted;
};

// --- Platform class ----------------------------------------------------------------------

TEST_F(OsUtilsTest, TheSharedBridgeIsAnAndroidBridgeUnlessOneWasInstalled) {
    // Installing null removes the recording bridge, so the next sharedUtils() call has to come up
    // with the default one. The second call must return the same object, not build another.
    OsUtils::setSharedUtils(nullptr);
    OsUtils* utils = OsUtils::sharedUtils();
    EXPECT_NE(dynamic_cast<AndroidUtils*>(utils), nullptr);
    EXPECT_EQ(OsUtils::sharedUtils(), utils);
}

TEST_F(OsUtilsTest, AndroidEnablesTwitterAndLineOnly) {
    AndroidUtils android;
    // Only 1 and 3 are enabled. The table also holds the disabled types between and around them,
    // with 4 and -1 as the values just past either end.
    const struct {
        int type;
        bool enabled;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {-1, false}};
    for (const auto& c : cases) EXPECT_EQ(android.snsEnable(c.type), c.enabled) << c.type;
    EXPECT_FALSE(android.isIos());
    EXPECT_EQ(android.getPurchaseGetinfoState(), 0);
}

TEST_F(OsUtilsTest, WithoutAJavaVmRequestsAreDroppedButTheAdvertisementStillStopsFrames) {
    // A local object is used here, not the shared recording bridge, so the Android code itself
    // runs. With no Java side to receive them, the calls up to runExit only have to return.
    AndroidUtils android;
    android.showAlert("x");
    android.showDialog("a", "b", "c", "d", 1);
    android.postSns(1, "text", "/tmp/none.jpg");
    android.submitRankData("id", "1");
    android.runExit();
    // The stop control is set on the game side, so it takes hold even though no advertisement can
    // appear. It stays until onCloseAdsInterstitial is called, which is why the close report must
    // follow for the game to animate again.
    android.showAdsInterstitial(ADS_INTERSTITIAL_TYPE_TITLE);
    EXPECT_EQ(HNYGameManager::sharedInstance()->getStopControl(), kControlTypeAds);
    android.onCloseAdsInterstitial();
    EXPECT_TRUE(HNYGameManager::sharedInstance()->getIsAnimating());
}

// --- Dialog answers ----------------------------------------------------------------------

TEST_F(OsUtilsTest, DialogAnswersArePostedWithTagAndAnswer) {
    observe(NOTIFICATION_RESULT_DIALOG);
    const struct {
        int tag;
        bool ok;
        const char* log;
    } cases[] = {{10001, true, "onResultDialog(10001, true)"},
                 {10001, false, "onResultDialog(10001, false)"},
                 {7, true, "onResultDialog(7, true)"}};
    for (const auto& c : cases) {
        // Each case looks at m_posted[0], so the posts of the case before have to go first.
        m_posted.clear();
        OsUtils::sharedUtils()->onResultDialog(c.tag, c.ok);
        // A fatal check, because the next line indexes the vector and would read past its end if
        // nothing had been posted.
        ASSERT_EQ(m_posted.size(), 1u);
        auto* value = dynamic_cast<NotificationDialogValue*>(m_posted[0].get());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getTag(), c.tag);
        EXPECT_EQ(value->getIsOk(), c.ok);
        EXPECT_TRUE(hasLog(c.log)) << c.log;
    }
}

TEST_F(OsUtilsTest, ADialogValueStartsEmpty) {
    NotificationDialogValue* value = NotificationDialogValue::create();
    EXPECT_EQ(value->getTag(), 0);
    EXPECT_FALSE(value->getIsOk());
}

// --- Social-post gift --------------------------------------------------------------------

TEST_F(OsUtilsTest, TheSocialPostGiftGivesOnePieceADayAndEveryThirdMakesADiamond) {
    const struct {
        int piecesBefore;
        int piecesAfter;
        // The third piece is exchanged at once: 2 + 1 = 3 pieces become 0 pieces and one diamond,
        // so a count of 3 is never left standing.
        int diamondsGained;
    } cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& c : cases) {
        // The gift is given once a day, so each case needs fresh singletons or the second and
        // third would get nothing. The bridge is installed anew after the reset, and this test
        // uses that one instead of m_bridge.
        resetSingletons();
        OsUtils::setSharedUtils(std::make_unique<RecordingBridge>());
        auto* bridge = static_cast<RecordingBridge*>(OsUtils::sharedUtils());
        HNYGameManager* manager = HNYGameManager::sharedInstance();
        manager->getCommonEt()->setDiamondPiece(c.piecesBefore);
        const int diamonds = manager->getDiamondEt()->getMoney();

        bridge->onPostSnsClose();
        EXPECT_EQ(manager->getCommonEt()->getDiamondPiece(), c.piecesAfter);
        EXPECT_EQ(manager->getDiamondEt()->getMoney(), diamonds + c.diamondsGained);
        EXPECT_TRUE(bridge->has("showAlert|ダイヤのかけら×1を受け取りました。"));
        // The default of -1 cannot be a real count, so a key that was never written fails the
        // check instead of passing as 0.
        EXPECT_EQ(pollen::UserDefault::getInstance()->getIntegerForKey("diamondPiece", -1),
                  c.piecesAfter);
        EXPECT_EQ(pollen::UserDefault::getInstance()->getIntegerForKey("dia_money", -1),
                  diamonds + c.diamondsGained);
    }
}

TEST_F(OsUtilsTest, ASecondSocialPostTheSameDayOnlyLogs) {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    m_bridge->onPostSnsClose();
    EXPECT_TRUE(hasLog("SNSプレゼントは有効です。"));
    // One hour later is still the same day for the gift. The recorded calls are cleared so that
    // the empty list below speaks of the second post alone.
    m_clock.advance(3600);
    m_bridge->calls.clear();
    m_bridge->onPostSnsClose();
    EXPECT_TRUE(hasLog("SNSプレゼントは無効です。"));
    EXPECT_TRUE(m_bridge->calls.empty());
    EXPECT_EQ(manager->getCommonEt()->getDiamondPiece(), 1);

    // The next calendar day (Tokyo) the gift is back.
    m_clock.setSeconds(localEpoch(2014, 6, 16, 0, 0, 1));
    m_bridge->onPostSnsClose();
    EXPECT_EQ(manager->getCommonEt()->getDiamondPiece(), 2);
}

// --- Rewards -----------------------------------------------------------------------------

TEST_F(OsUtilsTest, RewardsAddHoneyOrTellOfTheFailure) {
    const char* failure =
        "showAlert|ハニーの受け取りに失敗しました。\n次回、ハニーを獲得したときに、合わせて受け取る"
        "ことができます。";
    // A success with 0 points still shows its alert and is saved. A failure changes no honey and
    // shows the message that promises it for later. A negative amount is refused before anything
    // happens: no alert, no saving, only a log line.
    const struct {
        bool success;
        int points;
        int gained;
        std::string alert;
    } cases[] = {{true, 50, 50, "showAlert|50ハニーを受け取りました。"},
                 {true, 0, 0, "showAlert|0ハニーを受け取りました。"},
                 {false, 50, 0, failure},
                 {true, -5, 0, ""}};
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    for (const auto& c : cases) {
        m_bridge->calls.clear();
        // The honey carries over from case to case, so each gain is measured against the amount
        // just before the call.
        const int before = honey->getMoney();
        const int storedBefore =
            pollen::UserDefault::getInstance()->getIntegerForKey("money_money", -1);
        m_bridge->addRewardPoints(c.success, c.points);
        EXPECT_EQ(honey->getMoney(), before + c.gained) << c.points;
        // Only a successful report with 0 or more points writes the store. In the other cases the
        // stored value must equal what was read before the call.
        const bool saved = c.success && c.points >= 0;
        EXPECT_EQ(pollen::UserDefault::getInstance()->getIntegerForKey("money_money", -1),
                  saved ? honey->getMoney() : storedBefore);
        if (c.alert.empty())
            EXPECT_TRUE(m_bridge->calls.empty());
        else
            EXPECT_EQ(m_bridge->calls, std::vector<std::string>{c.alert});
    }
    EXPECT_TRUE(hasLog("addRewardPoints: negative points -5 ignored"));
}

// --- Store reports -----------------------------------------------------------------------

TEST_F(OsUtilsTest, TheEndOfAPurchaseIsPostedWithProductAndOutcome) {
    observe(NOTIFICATION_END_PURCHASE);
    // Fetched before the report, so the manager exists and can receive the notification when it is
    // posted.
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    const int diamonds = manager->getDiamondEt()->getMoney();
    m_bridge->onEndPurchase("vo.zorava.buzzkin.charge1", true);
    ASSERT_EQ(m_posted.size(), 1u);
    auto* result = dynamic_cast<PurchaseResultValue*>(m_posted[0].get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getProductId(), "vo.zorava.buzzkin.charge1");
    EXPECT_TRUE(result->getIsSuccess());
    // The game manager observes the same notification and credits the product.
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), diamonds + 5);

    // The failed purchase is posted too, so a waiting screen can react to it, but the diamonds
    // stay at the 5 gained from the first report.
    m_bridge->onEndPurchase("vo.zorava.buzzkin.charge1", false);
    ASSERT_EQ(m_posted.size(), 2u);
    EXPECT_FALSE(static_cast<PurchaseResultValue*>(m_posted[1].get())->getIsSuccess());
    EXPECT_EQ(manager->getDiamondEt()->getMoney(), diamonds + 5);
}

TEST_F(OsUtilsTest, TheStoreStateIsKeptAndPosted) {
    observe(NOTIFICATION_UPDATE_PURCHASE_GETINFO_STATE);
    EXPECT_EQ(m_bridge->getPurchaseGetinfoState(), 0);
    // The new state must be both kept for later queries and sent to observers, here wrapped in a
    // pollen::Integer because a notification carries a Ref.
    m_bridge->onUpdatePurchaseGetinfoState(2);
    EXPECT_EQ(m_bridge->getPurchaseGetinfoState(), 2);
    ASSERT_EQ(m_posted.size(), 1u);
    auto* state = dynamic_cast<pollen::Integer*>(m_posted[0].get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getValue(), 2);
}

TEST_F(OsUtilsTest, PricesEnableProductsAndAResetDisablesThemAll) {
    DiaBuyDataManager* products = DiaBuyDataManager::sharedInstance();
    // Starts from a known state: after the reset no product may be enabled, whatever the catalogue
    // held before.
    m_bridge->resetPurchaseData();
    for (const auto& data : products->getList())
        EXPECT_FALSE(static_cast<DiaBuyDataEntity*>(data.get())->getEnable());
    m_bridge->updatePurchasePrice("vo.zorava.buzzkin.charge2", "¥360");
    // The entry is kept across the later reset and read again, so resetPurchaseData has to clear
    // entries in place and not replace them.
    DiaBuyDataEntity* entry = products->getDataByProductId("vo.zorava.buzzkin.charge2");
    EXPECT_TRUE(entry->getEnable());
    EXPECT_EQ(entry->getMoneyStr(), "¥360");
    EXPECT_FALSE(products->getDataByProductId("vo.zorava.buzzkin.charge1")->getEnable());
    // A product id that is not in the catalogue is logged and otherwise ignored.
    m_bridge->updatePurchasePrice("vo.zorava.buzzkin.unknown", "¥1");
    EXPECT_TRUE(hasLog("updatePurchasePrice: unknown product vo.zorava.buzzkin.unknown"));
    m_bridge->resetPurchaseData();
    EXPECT_FALSE(entry->getEnable());
    EXPECT_EQ(entry->getMoneyStr(), "");
}

// --- Screenshot --------------------------------------------------------------------------

TEST_F(OsUtilsTest, TheScreenshotIsAJpegOfTheRunningSceneInTheWritableFolder) {
    pollen::HeadlessBackend::install();
    pollen::Director* director = pollen::Director::getInstance();
    director->reset();
    pollen::Scene* scene = pollen::Scene::create();
    scene->addChild(pollen::LayerColor::create({255, 51, 51, 255}));
    director->runWithScene(scene);
    // One pass of the main loop with no time passing brings the scene up, so there is a running
    // scene to capture.
    director->mainLoop(0.f);

    // Only the file name is returned; the folder has to be added by whoever opens the file.
    EXPECT_EQ(m_bridge->saveScreenShot(), "screenshot.jpg");
    const std::string path = m_dataDir + "/screenshot.jpg";
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path, std::ios::binary);
    // Zeroed first, so a file that is empty or too short fails the comparison. A JPEG begins with
    // the bytes FF D8.
    unsigned char magic[2] = {};
    in.read(reinterpret_cast<char*>(magic), 2);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    // Drops the scene, so the next test does not start with it running.
    director->reset();
}

}  // namespace
