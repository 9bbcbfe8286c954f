/*
 * A speech bubble made of three children: a stretchable background, a pointer and a bitmap text.
 * Initialisation only creates them; setString then fits the background to the text, places both
 * around this sprite's origin, shows or hides the pointer and starts the bobbing. The children are
 * looked up by tag on every use, so no separate pointers to them are kept.
 */
#include "Parts/CommentSprite.h"

#include "Common/HNYGameManager.h"
#include "Utils/BitmapFontLabel.h"
#include "core/ActionInterval.h"
#include "core/Log.h"
#include "core/Scale9Sprite.h"

namespace {
constexpr float BOB_HEIGHT = 3.f;
constexpr float BOB_DURATION = 0.2f;
constexpr float BOB_REST = 1.8f;
}  // namespace

CommentSprite* CommentSprite::create() {
    return pollen::createWithInit<CommentSprite>();
}

bool CommentSprite::init() {
    if (!pollen::Sprite::init()) return false;
    pollen::Scale9Sprite* bubble = pollen::Scale9Sprite::createWithSpriteFrameName(
        "game_comment.png", pollen::Rect(10.f, 0.f, 10.f, 30.f));
    bubble->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    addChild(bubble, TAG_BUBBLE, TAG_BUBBLE);

    pollen::Sprite* point = pollen::Sprite::createWithSpriteFrameName("game_comment_point.png");
    // Anchored at its top centre, the pointer hangs down from POINT_Y.
    point->setAnchorPoint(pollen::Vec2(0.5f, 1.f));
    point->setPositionY(POINT_Y);
    addChild(point, TAG_POINT, TAG_POINT);

    BitmapFontLabel* text = BitmapFontLabel::create("", "fnt_24.fnt");
    text->setScale(HNYGameManager::sharedInstance()->getScale());
    text->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    text->setPosition(bubble->getPosition() + pollen::Vec2(0.f, TEXT_RISE));
    addChild(text, TAG_TEXT, TAG_TEXT);
    return true;
}

pollen::Scale9Sprite* CommentSprite::getBubble() const {
    return dynamic_cast<pollen::Scale9Sprite*>(getChildByTag(TAG_BUBBLE));
}

pollen::Sprite* CommentSprite::getPoint() const {
    return dynamic_cast<pollen::Sprite*>(getChildByTag(TAG_POINT));
}

BitmapFontLabel* CommentSprite::getTextLabel() const {
    return dynamic_cast<BitmapFontLabel*>(getChildByTag(TAG_TEXT));
}

// Null text is logged and treated as empty, leaving a bubble of just the two paddings. Any body
// value other than COMMENT_BODY_NO_POINT shows the pointer.
void CommentSprite::setString(const char* text, int align, int body) {
    if (!text) pollen::log("CommentSprite: no text given; the bubble is left empty");
    BitmapFontLabel* label = getTextLabel();
    pollen::Scale9Sprite* bubble = getBubble();
    if (label && bubble) {
        label->setString(text ? text : "");
        // Content size ignores the label's own scale, so it is multiplied in: 100 wide at scale
        // 0.5 gives 50. Right alignment then puts the text at x = -50, centre at -25 and left at
        // 0.
        const float width = label->getContentSize().width * label->getScaleX();
        bubble->setContentSize(
            pollen::Size(width + 2.f * PADDING, bubble->getContentSize().height));
        float x = 0.f;
        bool known = true;
        switch (align) {
            case COMMENT_ALIGN_LEFT:
                x = 0.f;
                break;
            case COMMENT_ALIGN_RIGHT:
                x = -width;
                break;
            case COMMENT_ALIGN_CENTER:
                x = -width * 0.5f;
                break;
            default:
                known = false;
                pollen::log("CommentSprite: unknown alignment %d; the text stays where it is",
                            align);
                break;
        }
        if (known) {
            label->setPositionX(x);
            // Starting one padding before the text, with two paddings of extra width, leaves equal
            // margins on both sides.
            bubble->setPositionX(x - PADDING);
        }
    }
    if (pollen::Sprite* point = getPoint()) point->setVisible(body != COMMENT_BODY_NO_POINT);

    // Without this, each new text would add another endless bob on top of the running one. It also
    // ends any other action running on this sprite.
    stopAllActions();
    // Two dips of 3 points and a rest: 4 × 0.2 + 1.8 = 2.6 s a round. The moves cancel out, so the
    // loop does not drift.
    runAction(pollen::RepeatForever::create(pollen::Sequence::create(
        pollen::MoveBy::create(BOB_DURATION, pollen::Vec2(0.f, -BOB_HEIGHT)),
        pollen::MoveBy::create(BOB_DURATION, pollen::Vec2(0.f, BOB_HEIGHT)),
        pollen::MoveBy::create(BOB_DURATION, pollen::Vec2(0.f, -BOB_HEIGHT)),
        pollen::MoveBy::create(BOB_DURATION, pollen::Vec2(0.f, BOB_HEIGHT)),
        pollen::DelayTime::create(BOB_REST))));
}
