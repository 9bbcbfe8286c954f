#pragma once
/// Process-wide owner of the player's stored records: loads and saves them with the catalogues,
/// credits purchases, submits the ranking and stops or resumes the engine's animation.

#include <string>

#include "Common/HNYCommonInfoEntity.h"
#include "Common/HNYMoneyInfoEntity.h"
#include "Common/HNYScoreInfoEntity.h"
#include "core/Ref.h"

namespace pollen {
class Scene;
class TransitionScene;
}  // namespace pollen

/// Who stopped the engine's animation.
enum kControlType {
    kControlTypeNone = 0,
    kControlTypeBackground = 1,
    kControlTypeAds = 5,
};

constexpr const char RANK_ID_TOTAL_HONEY[] = "vo.zorava.buzzkin.totalHoney";

class HNYGameManager : public pollen::Ref {
public:
    static constexpr int START_HONEY = 200;
    static constexpr int START_DIAMOND = 3;
    static constexpr float TRANSITION_DURATION = 0.2f;

    static HNYGameManager* sharedInstance();
    /// Drops the manager and its records so the next sharedInstance() starts as a fresh
    /// launch. Tests only.
    static void purgeSharedInstance();

    HNYGameManager() = default;
    ~HNYGameManager() override;
    virtual bool init();

    virtual HNYCommonInfoEntity* getCommonEt() const { return m_commonEt.get(); }
    virtual HNYScoreInfoEntity* getScoreNormalEt() const { return m_scoreNormalEt.get(); }
    virtual HNYMoneyInfoEntity* getMoneyEt() const { return m_moneyEt.get(); }
    virtual HNYMoneyInfoEntity* getDiamondEt() const { return m_diamondEt.get(); }
    /// Records, then the bee catalogue with its raising list, then the item catalogue. From
    /// then on every flush of the store, whoever asks for it, writes all of them first, so a
    /// record saved on its own never lands without the rest of the game's state.
    virtual void loadAllData();
    /// Same order as loadAllData, each without its own flush; one flush at the end, handed to
    /// the store's writer thread.
    virtual void saveAllData();
    /// Writes every record and catalogue into the store without flushing.
    void writeAllData();
    virtual void showRankView();
    /// Sends the honey total to the ranking when it is above 0.
    virtual void submitRankData();
    virtual void showReviewView();

    /// Observer of "notificationEndPurchase"; `object` is a PurchaseResultValue.
    void onEndPurchase(pollen::Ref* object);
    /// The text of a social post.
    std::string getSnsComment(bool withRate, const std::string& text) const;
    /// The two short links to the game's store pages that the posts carry: the build's one
    /// setting BUZZKIN_STORE_LINKS ("iOS link;Android link", see the README). Empty until set.
    static const char* getStoreLinkIos();
    static const char* getStoreLinkAndroid();
    /// The post text with the given store links; a link left empty is left out with its store.
    static std::string composeSnsComment(const std::string& text, bool withRate, float collectRate,
                                         const std::string& linkIos,
                                         const std::string& linkAndroid);

    /// Resumes the animation, but only for the party that stopped it.
    void startAnimation(kControlType control);
    /// Stops the animation when it runs, remembering who stopped it.
    void stopAnimation(kControlType control);
    kControlType getStopControl() const { return m_stopControl; }
    bool getIsAnimating() const { return m_isAnimating; }

    /// The 0.2-second cross-fade every scene change uses.
    pollen::TransitionScene* getTransition(pollen::Scene* scene) const;
    /// Content scale factor × 0.5: the scale of sprites, labels and menu items from the atlases.
    float getScale() const;

private:
    kControlType m_stopControl = kControlTypeNone;
    bool m_isAnimating = true;
    pollen::RefPtr<HNYCommonInfoEntity> m_commonEt;
    pollen::RefPtr<HNYScoreInfoEntity> m_scoreNormalEt;
    pollen::RefPtr<HNYMoneyInfoEntity> m_moneyEt;
    pollen::RefPtr<HNYMoneyInfoEntity> m_diamondEt;
    bool m_writesEveryFlush = false;
};
