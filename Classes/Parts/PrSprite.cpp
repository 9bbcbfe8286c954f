/*
 * Wraps one skeleton that loops its "pr" animation and can be fetched again by tag; init fails
 * when the skeleton cannot be created.
 */
#include "Parts/PrSprite.h"

PrSprite* PrSprite::create() {
    return pollen::createWithInit<PrSprite>();
}

bool PrSprite::init() {
    if (!pollen::Sprite::init()) return false;
    pollen::SkeletonNode* skeleton =
        pollen::SkeletonNode::createWithFile("game_buzzkin.json", "game_buzzkin.atlas", 1.0f);
    if (!skeleton) return false;
    skeleton->setScale(0.5f);
    skeleton->setSkin("pr");
    // Choosing a skin does not by itself put its attachments into the slots; resetting them to the
    // setup pose does.
    skeleton->setSlotsToSetupPose();
    skeleton->update(0.f);
    skeleton->setAnimation(0, "pr", true);
    addChild(skeleton, 1, TAG_SKELETON);
    return true;
}

pollen::SkeletonNode* PrSprite::getSkeleton() const {
    return dynamic_cast<pollen::SkeletonNode*>(getChildByTag(TAG_SKELETON));
}
