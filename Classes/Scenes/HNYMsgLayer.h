#pragma once
/// Plays the queued announcements one every 2 seconds: level up, new recipe, new item and book
/// complete as a short skeletal animation, a new species by opening the new-species card,
/// which stops the loop until the card is closed. Listens to the message queue while on stage.

#include "core/Layer.h"

namespace pollen {
class SkeletonNode;
}

class HNYMsgLayer : public pollen::Layer {
public:
    /// Tag and z-order in the game scene.
    static constexpr int SCENE_TAG = 24;
    static constexpr int TAG_ANIMATION = 0;
    static constexpr int ACTION_TAG_POP = 1;
    static constexpr float INTERVAL = 2.f;

    static HNYMsgLayer* create();
    ~HNYMsgLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Starts the loop unless it runs already, a new-species card is open or no game runs.
    virtual void showMsg();
    /// Shows the oldest queued announcement; stops the loop when there is none to animate.
    virtual void onShowMsg();
    virtual bool getIsShowing() const { return m_isShowing; }

    pollen::SkeletonNode* getAnimationNode() const;

private:
    void stopLoop();

    bool m_isShowing = false;
};
