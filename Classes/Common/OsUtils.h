#pragma once
/// The device bridge to what only the phone can do (store, posts, ranking, ads, dialogs, exit).
/// This base holds the platform-independent half: the answers that come back from the phone
/// (dialog results, the social-post gift, rewards, the store's reports) and the screenshot.
/// The platform class forwards the requests; by default that is AndroidUtils.

#include <memory>
#include <string>

#include "Common/NotificationNames.h"

enum AdsIcon {
    ADS_ICON_NONE = 0,
    ADS_ICON_HOME = 1,
    ADS_ICON_PANEL = 2,
};

enum AdsInterstitialType {
    ADS_INTERSTITIAL_TYPE_TITLE = 1,
};

constexpr const char SCREENSHOT_FILE_NAME[] = "screenshot.jpg";

class OsUtils {
public:
    enum SnsType {
        SNS_TYPE_TWITTER = 1,
        SNS_TYPE_FACEBOOK = 2,
        SNS_TYPE_LINE = 3,
    };

    /// The process-wide bridge; an AndroidUtils unless the front end installed another.
    static OsUtils* sharedUtils();
    /// Installs the platform's bridge (owned from now on); null makes the next sharedUtils()
    /// create a fresh AndroidUtils.
    static void setSharedUtils(std::unique_ptr<OsUtils> utils);

    OsUtils() = default;
    virtual ~OsUtils() = default;
    OsUtils(const OsUtils&) = delete;
    OsUtils& operator=(const OsUtils&) = delete;

    // Requests. The defaults only log; the platform class forwards them.
    virtual bool isIos();
    virtual bool snsEnable(int snsType);
    virtual void postSns(int snsType, const std::string& text, const std::string& imagePath);
    /// The daily social-post gift: one diamond piece per calendar day, every third a diamond.
    virtual void onPostSnsClose();
    /// Draws the running scene into SCREENSHOT_FILE_NAME in the writable folder; returns the name.
    virtual std::string saveScreenShot();
    virtual void showRankView();
    virtual void submitRankData(const std::string& leaderboardId, const std::string& score);
    virtual void showReviewView();
    virtual void startPurchase(const std::string& productId);
    /// Disables every store product and forgets its price text.
    virtual void resetPurchaseData();
    /// The store's product-information state as last reported (0 until a report).
    virtual int getPurchaseGetinfoState();
    virtual void showAdsWall();
    virtual void showRewardView();
    virtual void showMyBanner();
    virtual void hideMyBanner();
    virtual void showAdsIcon(int icon);
    virtual void hideAdsIcon(int icon);
    /// Stops the animation on behalf of the advertisement until onCloseAdsInterstitial.
    virtual void showAdsInterstitial(int type);
    virtual void onCloseAdsInterstitial();
    virtual void showAlert(const std::string& message);
    virtual void showDialog(const std::string& title, const std::string& message,
                            const std::string& yes, const std::string& no, int tag);
    /// Posts NOTIFICATION_RESULT_DIALOG with a NotificationDialogValue.
    virtual void onResultDialog(int tag, bool ok);
    virtual void runExit();

    // Answers from the phone's side that have no slot of their own above.
    /// Honey granted by the phone's reward offer. Negative points are refused (logged).
    void addRewardPoints(bool success, int points);
    /// A product's localized price text: the product becomes buyable.
    void updatePurchasePrice(const std::string& productId, const std::string& priceText);
    /// The store finished a purchase: posts "notificationEndPurchase" with a PurchaseResultValue.
    void onEndPurchase(const std::string& productId, bool isSuccess);
    /// The store's information state changed: remembered, then
    /// "notificationUpdatePurchaseGetinfoState" is posted with it as a pollen::Integer.
    void onUpdatePurchaseGetinfoState(int state);

protected:
    int m_purchaseGetinfoState = 0;
};
