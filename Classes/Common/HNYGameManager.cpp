/*
 * Owns the player's records for the run and ties them to the device services, the store and the
 * director. The shared instance is made on first use with a new player's balances; loadAllData
 * then replaces them and registers the writer that lets a flush save everything. A finished
 * purchase arrives as a notification and ends as diamonds in the diamond record. Animation is
 * paused and resumed through a single owner, so the control that stopped it is the one that can
 * start it again.
 */
#include "Common/HNYGameManager.h"

#include "Common/OsUtils.h"
#include "Common/PurchaseResultValue.h"
#include "Data/BeeDataManager.h"
#include "Data/DiaBuyDataManager.h"
#include "Data/TreasureDataManager.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/TransitionScene.h"
#include "core/UserDefault.h"

namespace {

HNYGameManager* s_sharedInstance = nullptr;

// Store pages of the game, shortened for social posts; set by the build (BUZZKIN_STORE_LINKS).
#ifndef BUZZKIN_STORE_LINK_IOS
#define BUZZKIN_STORE_LINK_IOS ""
#endif
#ifndef BUZZKIN_STORE_LINK_ANDROID
#define BUZZKIN_STORE_LINK_ANDROID ""
#endif
constexpr const char STORE_LINK_IOS[] = BUZZKIN_STORE_LINK_IOS;
constexpr const char STORE_LINK_ANDROID[] = BUZZKIN_STORE_LINK_ANDROID;

}  // namespace

HNYGameManager* HNYGameManager::sharedInstance() {
    if (!s_sharedInstance) {
        // Known before init runs: the starting balances post updates, and an observer that asks
        // for the manager then must get this one, not start building a second.
        s_sharedInstance = new HNYGameManager();
        s_sharedInstance->init();
    }
    return s_sharedInstance;
}

void HNYGameManager::purgeSharedInstance() {
    if (!s_sharedInstance) return;
    // Afterwards the next sharedInstance call builds a manager with starting balances, which needs
    // loadAllData again.
    s_sharedInstance->release();
    s_sharedInstance = nullptr;
}

bool HNYGameManager::init() {
    // Running is described by two fields that change together: no owner and m_isAnimating true.
    // stopAnimation and startAnimation keep them in step.
    m_stopControl = kControlTypeNone;
    m_isAnimating = true;
    m_commonEt = HNYCommonInfoEntity::create();
    // The prefixes keep the records apart in the store; the honey and diamond records are of the
    // same class and differ only by theirs.
    m_scoreNormalEt = HNYScoreInfoEntity::create("normal_");
    m_moneyEt = HNYMoneyInfoEntity::create("money_", "");
    m_diamondEt = HNYMoneyInfoEntity::create("dia_", "");
    // A new player's balances; loading replaces them when values are stored.
    m_moneyEt->addMoney(START_HONEY);
    m_diamondEt->addMoney(START_DIAMOND);
    pollen::NotificationCenter::getInstance()->addObserver(
        this, POLLEN_CALLFUNCO_SELECTOR(HNYGameManager::onEndPurchase), NOTIFICATION_END_PURCHASE,
        nullptr);
    return true;
}

HNYGameManager::~HNYGameManager() {
    // The writer captures `this` and the observer was registered with it, so both must be gone
    // before the object is.
    pollen::UserDefault::getInstance()->clearSnapshotWriter(this);
    pollen::NotificationCenter::getInstance()->removeObserver(this, NOTIFICATION_END_PURCHASE);
}

// --- Load and save -----------------------------------------------------------------------

void HNYGameManager::loadAllData() {
    m_commonEt->loadData();
    m_scoreNormalEt->loadData();
    m_moneyEt->loadData();
    m_diamondEt->loadData();
    BeeDataManager::sharedInstance()->loadData();
    TreasureDataManager::sharedInstance()->loadData();
    // Only after loading: before it the records hold a new player's values, which must never
    // be written over a save.
    pollen::UserDefault::getInstance()->setSnapshotWriter(this, [this] { writeAllData(); });
    // From here on saveAllData only asks for a flush, and the registered writer fills in the
    // values.
    m_writesEveryFlush = true;
    pollen::log("全データを読み込みました。");
}

void HNYGameManager::writeAllData() {
    // Each record is told not to flush, because this also runs as the writer of a flush that is
    // already under way.
    m_commonEt->saveData(false);
    m_scoreNormalEt->saveData(false);
    m_moneyEt->saveData(false);
    m_diamondEt->saveData(false);
    BeeDataManager::sharedInstance()->saveData(true, true, false);
    TreasureDataManager::sharedInstance()->saveData(false);
}

void HNYGameManager::saveAllData() {
    // The flush writes everything itself once loading has set that up.
    if (!m_writesEveryFlush) writeAllData();
    pollen::UserDefault::getInstance()->flushInBackground();
    pollen::log("全データが保存されました。");
}

// --- Device services ---------------------------------------------------------------------

void HNYGameManager::showRankView() {
    OsUtils::sharedUtils()->showRankView();
}

void HNYGameManager::submitRankData() {
    const int total = m_moneyEt->getMoneyTotal();
    // A total of 0 or less is not sent to the leaderboard.
    if (total <= 0) return;
    OsUtils::sharedUtils()->submitRankData(RANK_ID_TOTAL_HONEY, pollen::stringFormat("%d", total));
}

void HNYGameManager::showReviewView() {
    OsUtils::sharedUtils()->showReviewView();
}

void HNYGameManager::onEndPurchase(pollen::Ref* object) {
    // The cast gives null for a missing object as well as for one of another type, so one check
    // covers both.
    auto* result = dynamic_cast<PurchaseResultValue*>(object);
    if (!result) {
        // Without the product there is nothing to credit.
        pollen::log("課金処理が失敗しました。 (%s)", "");
        return;
    }
    const std::string& productId = result->getProductId();
    if (!result->getIsSuccess()) {
        pollen::log("課金処理が失敗しました。 (%s)", productId.c_str());
        return;
    }
    // The number of diamonds comes from the game's own table, looked up by product; the result
    // only says which product it was and whether it succeeded.
    const DiaBuyDataEntity* entry =
        DiaBuyDataManager::sharedInstance()->getDataByProductId(productId);
    if (!entry) {
        pollen::log("課金処理が失敗しました。データの問題の可能性があります。 (%s)",
                    productId.c_str());
        return;
    }
    const int diamond = static_cast<int>(entry->getDiamond());
    m_diamondEt->addMoney(diamond);
    // Saved with a flush request before the alert, so the player is told only after the credit has
    // been handed to the store.
    m_diamondEt->saveData(true);
    OsUtils::sharedUtils()->showAlert(pollen::stringFormat("ダイヤ×%dを購入しました。", diamond));
    pollen::log("課金処理が成功しました。 (%s)", productId.c_str());
}

std::string HNYGameManager::getSnsComment(bool withRate, const std::string& text) const {
    // The rate is worked out only when it is shown; the 0 otherwise never reaches the text.
    const float rate = withRate ? BeeDataManager::sharedInstance()->getCollectRate() : 0.f;
    return composeSnsComment(text, withRate, rate, STORE_LINK_IOS, STORE_LINK_ANDROID);
}

const char* HNYGameManager::getStoreLinkIos() {
    return STORE_LINK_IOS;
}

const char* HNYGameManager::getStoreLinkAndroid() {
    return STORE_LINK_ANDROID;
}

std::string HNYGameManager::composeSnsComment(const std::string& text, bool withRate,
                                              float collectRate, const std::string& linkIos,
                                              const std::string& linkAndroid) {
    std::string comment = "【あつめて！バズキン】";
    comment += text;
    // Rounded to whole percent: 0.756 shows as 76, and 0.996 already as 100. The full-width
    // percent sign is not a format character, so it needs no doubling.
    if (withRate) comment += pollen::stringFormat("図鑑コンプ率 %.0f％！", collectRate * 100.0f);
    // A build without its store links posts no placeholder in their place.
    if (!linkIos.empty()) comment += " [iOS]" + linkIos;
    if (!linkAndroid.empty()) comment += " [Android]" + linkAndroid;
    // The text ends in a space with or without links.
    comment += " ";
    return comment;
}

// --- Animation ---------------------------------------------------------------------------

void HNYGameManager::stopAnimation(kControlType control) {
    // The first control to stop keeps the ownership; a second stop is ignored and does not take it
    // over.
    if (!m_isAnimating) return;
    pollen::log("stopAnimation(%d)", static_cast<int>(control));
    pollen::Director::getInstance()->stopAnimation();
    m_stopControl = control;
    m_isAnimating = false;
}

void HNYGameManager::startAnimation(kControlType control) {
    // After a stop by one control and an ignored stop by another, a start from the second does
    // nothing and only the first resumes the game.
    if (control != m_stopControl) return;
    pollen::log("startAnimation(%d)", static_cast<int>(control));
    pollen::Director::getInstance()->startAnimation();
    m_stopControl = kControlTypeNone;
    m_isAnimating = true;
}

// --- Scenes ------------------------------------------------------------------------------

pollen::TransitionScene* HNYGameManager::getTransition(pollen::Scene* scene) const {
    return pollen::TransitionCrossFade::create(TRANSITION_DURATION, scene);
}

float HNYGameManager::getScale() const {
    // A content scale factor of 2 gives 1, and a factor of 1 gives 0.5.
    return pollen::Director::getInstance()->getContentScaleFactor() * 0.5f;
}
