#pragma once
/// The device bridge to what only the phone can do (store, posts, ranking, ads, dialogs, exit).
/// The platform installs its subclass with setSharedUtils; until then requests are only logged.

#include <memory>
#include <string>

enum AdsIcon {
    ADS_ICON_NONE = 0,
    ADS_ICON_HOME = 1,
    ADS_ICON_PANEL = 2,
};

enum AdsInterstitialType {
    ADS_INTERSTITIAL_TYPE_TITLE = 1,
};

class OsUtils {
public:
    enum SnsType {
        SNS_TYPE_TWITTER = 1,
        SNS_TYPE_FACEBOOK = 2,
        SNS_TYPE_LINE = 3,
    };

    /// The process-wide bridge.
    static OsUtils* sharedUtils();
    /// Installs the platform's bridge (owned from now on); null goes back to the logging one.
    static void setSharedUtils(std::unique_ptr<OsUtils> utils);

    OsUtils() = default;
    virtual ~OsUtils() = default;
    OsUtils(const OsUtils&) = delete;
    OsUtils& operator=(const OsUtils&) = delete;

    virtual bool isIos();
    virtual bool snsEnable(int snsType);
    virtual void postSns(int snsType, const std::string& text, const std::string& imagePath);
    virtual void onPostSnsClose();
    virtual std::string saveScreenShot();
    virtual void showRankView();
    virtual void submitRankData(const std::string& leaderboardId, const std::string& score);
    virtual void showReviewView();
    virtual void startPurchase(const std::string& productId);
    virtual void resetPurchaseData();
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
    virtual void onResultDialog(int tag, bool ok);
    virtual void runExit();
};
