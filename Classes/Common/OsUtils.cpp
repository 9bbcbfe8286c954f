#include "Common/OsUtils.h"

#include "Common/HNYGameManager.h"
#include "core/Log.h"

namespace {
std::unique_ptr<OsUtils> s_sharedUtils;
}

OsUtils* OsUtils::sharedUtils() {
    if (!s_sharedUtils) s_sharedUtils = std::make_unique<OsUtils>();
    return s_sharedUtils.get();
}

void OsUtils::setSharedUtils(std::unique_ptr<OsUtils> utils) {
    s_sharedUtils = std::move(utils);
}

// Without a platform there is no one to ask; each request leaves a log line instead.

bool OsUtils::isIos() {
    return false;
}

bool OsUtils::snsEnable(int snsType) {
    return snsType == SNS_TYPE_TWITTER || snsType == SNS_TYPE_LINE;
}

void OsUtils::postSns(int snsType, const std::string& text, const std::string& imagePath) {
    pollen::log("OsUtils::postSns(%d, %s, %s)", snsType, text.c_str(), imagePath.c_str());
}

void OsUtils::onPostSnsClose() {
    pollen::log("OsUtils::onPostSnsClose()");
}

std::string OsUtils::saveScreenShot() {
    pollen::log("OsUtils::saveScreenShot()");
    return "screenshot.jpg";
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

void OsUtils::resetPurchaseData() {
    pollen::log("OsUtils::resetPurchaseData()");
}

int OsUtils::getPurchaseGetinfoState() {
    return 0;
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

void OsUtils::showAdsInterstitial(int type) {
    HNYGameManager::sharedInstance()->stopAnimation(kControlTypeAds);
}

void OsUtils::onCloseAdsInterstitial() {
    HNYGameManager::sharedInstance()->startAnimation(kControlTypeAds);
}

void OsUtils::showAlert(const std::string& message) {
    pollen::log("OsUtils::showAlert(%s)", message.c_str());
}

void OsUtils::showDialog(const std::string& title, const std::string& message,
                         const std::string& yes, const std::string& no, int tag) {
    pollen::log("OsUtils::showDialog(%s, %s, %s, %s, %d)", title.c_str(), message.c_str(),
                yes.c_str(), no.c_str(), tag);
}

void OsUtils::onResultDialog(int tag, bool ok) {
    pollen::log("onResultDialog(%d, %s)", tag, ok ? "true" : "false");
}

void OsUtils::runExit() {}
