#pragma once
/// The desktop's device bridge, standing in for the phone's Java side. Every request is
/// recorded for scripts (expect-call). Answers wait for the script (dialog, purchase, social
/// post, advertisement) unless a window front end made the bridge interactive, where dialogs
/// go to a hook (an SDL message box), purchases complete in a sandbox and posts and
/// advertisements close by themselves; those answers wait, as the phone's do, until the front
/// end delivers them between frames (deliverReadyAnswer), where a script gives its own. The
/// sandbox store reports its products' prices as the phone's store does when the game starts.
/// Social posts are written to posts/ in the data folder (text and a copy of the screenshot);
/// rankings are kept in ranking.txt and shown as a message (a hook in a window, a log line in
/// both); advertisements are log lines.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Common/OsUtils.h"
#include "PlatformStandIn.h"

namespace desktop {

/// An answer of the window mode, in the order the hooks and the sandbox gave them.
struct ReadyAnswer {
    enum Kind { KIND_DIALOG, KIND_PURCHASE, KIND_SNS_CLOSE, KIND_ADS_CLOSE };
    Kind kind = KIND_DIALOG;
    bool yes = true;  ///< dialog: yes chosen; purchase: completed
};

class DesktopUtils : public OsUtils, public PlatformStandIn {
public:
    /// Shows a native dialog and returns whether yes was chosen.
    using DialogHook = std::function<bool(const std::string& title, const std::string& message,
                                          const std::string& yes, const std::string& no)>;
    using AlertHook = std::function<void(const std::string& message)>;
    /// Shows a message under a title (the ranking).
    using MessageHook = std::function<void(const std::string& title, const std::string& message)>;
    using ExitHook = std::function<void()>;
    /// Seconds of play a sandbox purchase takes in a window.
    static constexpr float SANDBOX_PURCHASE_SECONDS = 0.5f;
    /// The store information state the sandbox reports: ready.
    static constexpr int SANDBOX_GETINFO_STATE = 2;
    /// What the sandbox store charges for each product, as the phone's store writes a price
    /// for a Japanese account.
    struct SandboxPrice {
        const char* productId;
        const char* priceText;
    };
    static const std::vector<SandboxPrice>& sandboxPrices();
    static constexpr const char RANKING_TITLE[] = "ランキング";

    DesktopUtils();
    ~DesktopUtils() override;

    /// Window mode: answers come from the hooks and the sandbox instead of the script.
    void setInteractive(bool interactive) { m_interactive = interactive; }
    void setDialogHook(DialogHook hook) { m_dialogHook = std::move(hook); }
    void setAlertHook(AlertHook hook) { m_alertHook = std::move(hook); }
    void setRankingHook(MessageHook hook) { m_rankingHook = std::move(hook); }
    void setExitHook(ExitHook hook) { m_exitHook = std::move(hook); }
    bool isExitRequested() const { return m_exitRequested; }
    /// Window mode: hands the oldest ready answer to the game (as the script's dialog,
    /// purchase, sns-close or ads-close line would) and says which it was; false when none is
    /// ready.
    bool deliverReadyAnswer(ReadyAnswer& delivered);
    bool hasReadyAnswer() const { return !m_readyAnswers.empty(); }

    // --- OsUtils ----------------------------------------------------------------------------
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

    // --- PlatformStandIn --------------------------------------------------------------------
    std::vector<RecordedCall> takeCalls() override;
    bool answerDialog(bool yes, std::string& error) override;
    bool endPurchase(bool ok, std::string& error) override;
    bool closeSnsPost(std::string& error) override;
    bool reward(bool ok, int points, std::string& error) override;
    bool closeAds(std::string& error) override;
    std::string effectFileForId(int id) override;

    /// Scores kept in ranking.txt, by leaderboard ("" when none).
    std::string rankingScore(const std::string& leaderboardId) const;
    /// What the ranking button shows: every leaderboard kept in ranking.txt with its score.
    std::string rankingMessage() const;

private:
    void record(const std::string& name, std::vector<std::string> args = {});
    void writePost(int snsType, const std::string& text, const std::string& imagePath);
    void storeRanking(const std::string& leaderboardId, const std::string& score);
    void reportSandboxPrices();

    std::vector<RecordedCall> m_calls;
    bool m_interactive = false;
    DialogHook m_dialogHook;
    AlertHook m_alertHook;
    MessageHook m_rankingHook;
    ExitHook m_exitHook;
    bool m_exitRequested = false;
    std::deque<ReadyAnswer> m_readyAnswers;

    bool m_dialogOpen = false;
    int m_dialogTag = 0;
    bool m_purchaseRunning = false;
    std::string m_purchaseProductId;
    bool m_snsPostOpen = false;
    bool m_adsShowing = false;
};

}  // namespace desktop
