#pragma once
/// The device bridge on Android: each request becomes a call of a static method of the Java
/// class jp/duvezu/buzzkin/Buzzkin. A method the Java side lacks (or no Java VM at all) drops
/// the request silently.

#include "Common/OsUtils.h"

constexpr const char BUZZKIN_JAVA_CLASS[] = "jp/duvezu/buzzkin/Buzzkin";

class AndroidUtils : public OsUtils {
public:
    bool isIos() override;
    bool snsEnable(int snsType) override;
    void postSns(int snsType, const std::string& text, const std::string& imagePath) override;
    void showRankView() override;
    void submitRankData(const std::string& leaderboardId, const std::string& score) override;
    void showReviewView() override;
    void startPurchase(const std::string& productId) override;
    void resetPurchaseData() override;
    int getPurchaseGetinfoState() override;
    void showAdsWall() override;
    void showRewardView() override;
    void showMyBanner() override;
    void hideMyBanner() override;
    void showAdsIcon(int icon) override;
    void hideAdsIcon(int icon) override;
    void showAdsInterstitial(int type) override;
    void showAlert(const std::string& message) override;
    void showDialog(const std::string& title, const std::string& message, const std::string& yes,
                    const std::string& no, int tag) override;
    void runExit() override;
};
