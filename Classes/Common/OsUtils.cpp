/*
 * Carries requests from the game to the phone and brings the phone's answers back. The request
 * methods here are plain fallbacks, and sharedUtils() supplies an AndroidUtils unless another
 * object has been set. Some answers are posted as notifications for observers to act on: dialogs,
 * finished purchases and the product information state. Others change the game's data directly:
 * the gift for a social post, reward points and product prices.
 */
#include "Common/OsUtils.h"

#include "Common/AndroidUtils.h"
#include "Common/HNYGameManager.h"
#include "Common/NotificationDialogValue.h"
#include "Common/PurchaseResultValue.h"
#include "Data/DiaBuyDataManager.h"
#include "core/Director.h"
#include "core/Integer.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/RenderTexture.h"
#include "core/Scene.h"

namespace {
std::unique_ptr<OsUtils> s_sharedUtils;
}

OsUtils* OsUtils::sharedUtils() {
    if (!s_sharedUtils) s_sharedUtils = std::make_unique<AndroidUtils>();
    return s_sharedUtils.get();
}

// Takes ownership and destroys the object held before, so pointers from earlier sharedUtils()
// calls become invalid. After a null argument the next sharedUtils() creates an AndroidUtils
// again.
void OsUtils::setSharedUtils(std::unique_ptr<OsUtils> utils) {
    s_sharedUtils = std::move(utils);
}

// --- Requests: without a platform each one leaves a log line ----------------------------

bool OsUtils::isIos() {
    return false;
}

bool OsUtils::snsEnable(int snsType) {
    return snsType == SNS_TYPE_TWITTER || snsType == SNS_TYPE_LINE;
}

void OsUtils::postSns(int snsType, const std::string& text, const std::string& imagePath) {
    pollen::log("OsUtils::postSns(%d, %s, %s)", snsType, text.c_str(), imagePath.c_str());
}

void OsUtils::showRankView() {
    pollen::log("OsUtils::showRankView()");
}

void OsUtils::submitRankData(const std::string& leaderboardId, const std::string& score) {
    pollen::log("OsUtils::submitRankData(%s, %s)", leaderboardId.c_str(), score.c_str());
}

void OsUtils::showReviewView() {
    pollen::log("OsUtils::showReviewView()");
}

void OsUtils::startPurchase(const std::string& productId) {
    pollen::log("OsUtils::startPurchase(%s)", productId.c_str());
}

// Disables the products and resets their price texts; updatePurchasePrice then enables them again
// one at a time as prices arrive.
void OsUtils::resetPurchaseData() {
    DiaBuyDataManager* products = DiaBuyDataManager::sharedInstance();
    products->setAllEnable(false);
    // The cast is not checked at run time, so the product list must hold nothing but
    // DiaBuyDataEntity rows.
    for (const auto& data : products->getList())
        static_cast<DiaBuyDataEntity*>(data.get())->setMoneyStr("");
}

int OsUtils::getPurchaseGetinfoState() {
    return m_purchaseGetinfoState;
}

void OsUtils::showAdsWall() {}

void OsUtils::showRewardView() {
    pollen::log("OsUtils::showRewardView()");
}

void OsUtils::showMyBanner() {
    pollen::log("OsUtils::showMyBanner()");
}

void OsUtils::hideMyBanner() {
    pollen::log("OsUtils::hideMyBanner()");
}

void OsUtils::showAdsIcon(int icon) {
    pollen::log("OsUtils::showAdsIcon(%d)", icon);
}

void OsUtils::hideAdsIcon(int icon) {
    pollen::log("OsUtils::hideAdsIcon(%d)", icon);
}

// Stops the animation under the ads control type; onCloseAdsInterstitial has to follow with the
// same type, since the animation resumes only for the party that stopped it.
void OsUtils::showAdsInterstitial(int type) {
    HNYGameManager::sharedInstance()->stopAnimation(kControlTypeAds);
}

void OsUtils::showAlert(const std::string& message) {
    pollen::log("OsUtils::showAlert(%s)", message.c_str());
}

void OsUtils::showDialog(const std::string& title, const std::string& message,
                         const std::string& yes, const std::string& no, int tag) {
    pollen::log("OsUtils::showDialog(%s, %s, %s, %s, %d)", title.c_str(), message.c_str(),
                yes.c_str(), no.c_str(), tag);
}

void OsUtils::runExit() {}

// --- Native side -------------------------------------------------------------------------

std::string OsUtils::saveScreenShot() {
    pollen::Director* director = pollen::Director::getInstance();
    const pollen::Size win = director->getWinSize();
    // The casts drop any fraction of the window size: 640.5 becomes 640.
    pollen::RenderTexture* target =
        pollen::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    // Without a target the drawing is skipped; the file name is returned either way.
    if (target) {
        // The running scene is drawn again into the off-screen target instead of being read back
        // from the display.
        target->renderNode(director->getRunningScene());
        target->saveToFile(SCREENSHOT_FILE_NAME, pollen::ImageFormat::IMAGE_FORMAT_JPEG);
    }
    return SCREENSHOT_FILE_NAME;
}

// --- Answers from the phone --------------------------------------------------------------

void OsUtils::onResultDialog(int tag, bool ok) {
    NotificationDialogValue* value = NotificationDialogValue::create();
    value->setTag(tag);
    value->setIsOk(ok);
    pollen::log("onResultDialog(%d, %s)", tag, ok ? "true" : "false");
    pollen::NotificationCenter::getInstance()->postNotification(NOTIFICATION_RESULT_DIALOG, value);
}

void OsUtils::onPostSnsClose() {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    HNYCommonInfoEntity* common = manager->getCommonEt();
    HNYMoneyInfoEntity* diamond = manager->getDiamondEt();
    // Asked before anything is granted, because updateSnsPresentTime() below changes the record
    // this answer comes from.
    const bool isPresent = common->isDailySnsPresent();
    pollen::log("%s", isPresent ? "SNSプレゼントは有効です。" : "SNSプレゼントは無効です。");
    if (!isPresent) return;
    common->addDiamondPiece(1);
    // The diamond balance grows by 1 only when the common record reports that pieces were
    // exchanged; otherwise the new piece just stays counted there.
    if (common->changeDiamondFromPiece()) diamond->addMoney(1);
    common->updateSnsPresentTime();
    // Written without a flush, because the save of the common record that follows asks for one.
    // Keeping the flush last lets the pieces and the diamond they turned into go out together.
    diamond->saveData(false);
    common->saveData(true);
    showAlert("ダイヤのかけら×1を受け取りました。");
}

// An animation stopped for the background stays stopped here, because its control type differs.
void OsUtils::onCloseAdsInterstitial() {
    HNYGameManager::sharedInstance()->startAnimation(kControlTypeAds);
}

void OsUtils::addRewardPoints(bool success, int points) {
    // On failure nothing is credited and the points are ignored; the message tells the player that
    // the honey can be collected along with the next honey earned.
    if (!success) {
        showAlert(
            "ハニーの受け取りに失敗しました。\n次回、ハニーを獲得したときに、合わせて受け取ることが"
            "できます。");
        return;
    }
    if (points < 0) {
        // A grant never takes honey away.
        pollen::log("addRewardPoints: negative points %d ignored", points);
        return;
    }
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    // The account caps the sum at 9,999,999: a balance of 9,999,900 with 200 points ends at the
    // cap. Zero points pass the check above and leave the balance unchanged.
    honey->addMoney(points);
    honey->saveData(true);
    showAlert(pollen::stringFormat("%dハニーを受け取りました。", points));
}

void OsUtils::updatePurchasePrice(const std::string& productId, const std::string& priceText) {
    DiaBuyDataEntity* entry = DiaBuyDataManager::sharedInstance()->getDataByProductId(productId);
    // An id that the product list does not know is logged and dropped, leaving the other products
    // as they are.
    if (!entry) {
        pollen::log("updatePurchasePrice: unknown product %s", productId.c_str());
        return;
    }
    // The price goes in before the product is enabled, so a product enabled here already has its
    // text.
    entry->setMoneyStr(priceText);
    entry->setEnable(true);
}

// Credits nothing itself. A failed purchase is posted too, so observers must look at the result
// before granting anything; HNYGameManager::onEndPurchase is the one that credits it.
void OsUtils::onEndPurchase(const std::string& productId, bool isSuccess) {
    pollen::log("onEndPurchase(%s, %s)", productId.c_str(), isSuccess ? "true" : "false");
    pollen::NotificationCenter::getInstance()->postNotification(
        NOTIFICATION_END_PURCHASE, PurchaseResultValue::create(productId, isSuccess));
}

void OsUtils::onUpdatePurchaseGetinfoState(int state) {
    // Stored before posting, so an observer that calls getPurchaseGetinfoState() gets the same
    // state as the one in the notification.
    m_purchaseGetinfoState = state;
    pollen::NotificationCenter::getInstance()->postNotification(
        NOTIFICATION_UPDATE_PURCHASE_GETINFO_STATE, pollen::Integer::create(state));
}
