/*
 * Builds an invisible layer with one speech bubble 20 points above the screen centre; callers
 * fetch the bubble by tag and get null if it isn't there.
 */
#include "Scenes/HNYTutorialLayer.h"

#include "Utils/Utils.h"

HNYTutorialLayer* HNYTutorialLayer::create() {
    return pollen::createWithInit<HNYTutorialLayer>();
}

bool HNYTutorialLayer::init() {
    if (!pollen::Layer::init()) return false;
    CommentSprite* comment = CommentSprite::create();
    if (!comment) return false;
    comment->setPosition(Utils::getCenterPos() + pollen::Vec2(0.f, 20.f));
    addChild(comment, TAG_COMMENT, TAG_COMMENT);
    setVisible(false);
    return true;
}

CommentSprite* HNYTutorialLayer::getCommentSprite() const {
    return dynamic_cast<CommentSprite*>(getChildByTag(TAG_COMMENT));
}
