/*
 * Plays the queued game messages one at a time as a popping skeleton animation. While on stage the
 * layer is the message queue's handler; a call to showMsg starts a scheduled loop, and each tick
 * of onShowMsg takes the next type from MsgManager. The loop ends when a type has no animation,
 * which includes the new-species message that opens the scene's card instead. m_isShowing is true
 * while the loop runs and keeps a second one from starting.
 */
#include "Scenes/HNYMsgLayer.h"

#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Data/MsgManager.h"
#include "Scenes/HNYGameScene.h"
#include "Scenes/HNYNewLayer.h"
#include "Utils/Utils.h"
#include "core/ActionInterval.h"
#include "core/Log.h"
#include "core/SkeletonNode.h"

namespace {

constexpr const char LOOP_KEY[] = "HNYMsgLayer.loop";
constexpr float ANIMATION_SCALE = 0.5f;
const pollen::Vec2 ANIMATION_OFFSET(0.f, 25.f);

/// The layer whose handler the message queue holds, so that a layer leaving the stage after
/// its successor arrived does not unhook the successor.
HNYMsgLayer* s_listening = nullptr;

// Gives the name used both as skin and as animation, or null for types that are not shown by the
// skeleton.
const char* animationNameOf(int type) {
    switch (type) {
        case MSG_TYPE_LEVEL_UP:
            return "levelup";
        case MSG_TYPE_NEW_RECIPE:
            return "new_recipe";
        case MSG_TYPE_NEW_ITEM:
            return "new_item";
        case MSG_TYPE_COMPLETE:
            return "complete";
        default:
            return nullptr;
    }
}

}  // namespace

HNYMsgLayer* HNYMsgLayer::create() {
    return pollen::createWithInit<HNYMsgLayer>();
}

HNYMsgLayer::~HNYMsgLayer() {
    // The handler captures a raw this, so it must not outlive the layer; after a normal onExit
    // this test is already false.
    if (s_listening == this) {
        MsgManager::sharedInstance()->setShowMsgHandler({});
        s_listening = nullptr;
    }
}

bool HNYMsgLayer::init() {
    if (!pollen::Layer::init()) return false;
    m_isShowing = false;
    pollen::SkeletonNode* animation =
        pollen::SkeletonNode::createWithFile("game_levelup.json", "game_levelup.atlas", 1.f);
    animation->setScale(ANIMATION_SCALE);
    animation->setPosition(Utils::getCenterPos() + ANIMATION_OFFSET);
    animation->setVisible(false);
    addChild(animation, TAG_ANIMATION, TAG_ANIMATION);
    return true;
}

void HNYMsgLayer::onEnter() {
    pollen::Layer::onEnter();
    s_listening = this;
    MsgManager::sharedInstance()->setShowMsgHandler([this] { showMsg(); });
}

void HNYMsgLayer::onExit() {
    if (s_listening == this) {
        MsgManager::sharedInstance()->setShowMsgHandler({});
        s_listening = nullptr;
    }
    stopLoop();
    pollen::Layer::onExit();
}

pollen::SkeletonNode* HNYMsgLayer::getAnimationNode() const {
    return dynamic_cast<pollen::SkeletonNode*>(getChildByTag(TAG_ANIMATION));
}

void HNYMsgLayer::stopLoop() {
    unschedule(LOOP_KEY);
    m_isShowing = false;
}

void HNYMsgLayer::showMsg() {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    // A running loop picks up new messages on its next tick, so nothing needs starting here.
    if (!scene || m_isShowing) return;
    HNYNewLayer* card = scene->getNewBeeLayer();
    // Queued messages wait until the card is closed.
    if (card && card->isVisible()) return;
    // The flag and the schedule come before the first onShowMsg, because that call may already end
    // the loop through stopLoop, which has to undo both.
    m_isShowing = true;
    schedule([this](float) { onShowMsg(); }, INTERVAL, LOOP_KEY);
    onShowMsg();
}

void HNYMsgLayer::onShowMsg() {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    if (!scene) return;
    pollen::SkeletonNode* animation = getAnimationNode();
    if (!animation) {
        stopLoop();
        return;
    }

    const int type = MsgManager::sharedInstance()->getNextType();
    if (const char* name = animationNameOf(type)) {
        animation->setVisible(true);
        animation->setSkin(name);
        animation->setAnimation(0, name, true);
        // Resetting the slots after the skin change lets them take the new skin's attachments
        // instead of keeping those of the previous message.
        animation->setSlotsToSetupPose();
        animation->updateWorldTransform();
    } else if (type == MSG_TYPE_NEW_BEE) {
        animation->setVisible(false);
        if (HNYNewLayer* card = scene->getNewBeeLayer()) {
            card->show();
        } else {
            pollen::log("HNYMsgLayer: the scene has no new-species card");
        }
    } else {
        animation->setVisible(false);
    }

    // Reached hidden after a new-species card or a type without animation. Messages still queued
    // then wait for the next showMsg.
    if (!animation->isVisible()) {
        stopLoop();
        return;
    }
    // The previous pop may still be running, and a finished one leaves the node faded out at scale
    // 0.6, so scale and opacity are set afresh.
    animation->stopActionByTag(ACTION_TAG_POP);
    animation->setScale(0.3f);
    animation->setOpacity(255);
    // The pop lasts 1.9 seconds: 0.4 of bouncing to scale 0.5, 1.3 of rest and 0.2 of growing
    // while fading.
    pollen::Action* pop = pollen::Sequence::create(
        pollen::ScaleTo::create(0.1f, 0.55f), pollen::ScaleTo::create(0.15f, 0.45f),
        pollen::ScaleTo::create(0.1f, 0.52f), pollen::ScaleTo::create(0.05f, 0.5f),
        pollen::DelayTime::create(1.3f),
        pollen::Spawn::create(pollen::ScaleTo::create(0.2f, 0.6f), pollen::FadeOut::create(0.2f)));
    pop->setTag(ACTION_TAG_POP);
    animation->runAction(pop);
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_LEVEL_UP);
}
