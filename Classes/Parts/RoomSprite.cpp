/*
 * Draws a room as a sign sprite with a progress gauge as its child. init creates the gauge hidden,
 * setState picks the sign and shows or hides the gauge, and updateTimeScale fills and colours it.
 * Each setState call empties the gauge, even when the state does not change, so the progress has
 * to be applied again afterwards. The bars are children of the gauge frame, so they hide and
 * bounce together with it.
 */
#include "Parts/RoomSprite.h"

#include <algorithm>
#include <cmath>

#include "core/ActionEase.h"
#include "core/ActionInterval.h"

// Shared by all rooms and only ever increased, so an id is not reused when a room goes away. It is
// not synchronised, so rooms must be created on one thread.
int RoomSprite::s_nextId = 1;

namespace {
const char* const FRAME_NONE = "game_home_room_none.png";
const char* const FRAME_ROOM = "game_home_room.png";
const char* const FRAME_AWAY = "game_home_sign_01.png";
const char* const FRAME_RETURNED = "game_home_sign_02.png";
const char* const FRAME_BAR_FRAME = "game_home_room_bar_frame.png";
const char* const FRAME_BAR = "game_home_room_bar.png";
const pollen::Vec2 BAR_FRAME_POSITION(25.f, 29.f);

// Clamping comes before the narrowing, where 256 would wrap round to 0.
uint8_t colorComponent(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}
}  // namespace

RoomSprite* RoomSprite::create() {
    return pollen::createWithInit<RoomSprite>();
}

bool RoomSprite::init() {
    // Sprite::init, not initWithSpriteFrameName: that one calls back into this init.
    if (!pollen::Sprite::init()) return false;
    setSpriteFrame(FRAME_NONE);
    m_id = s_nextId++;

    pollen::Sprite* frame = pollen::Sprite::createWithSpriteFrameName(FRAME_BAR_FRAME);
    // In the room's upper part, above the head of the baby or child that sits in it.
    frame->setPosition(BAR_FRAME_POSITION);
    addChild(frame, TAG_BAR_FRAME, TAG_BAR_FRAME);

    pollen::Sprite* bar = pollen::Sprite::createWithSpriteFrameName(FRAME_BAR);
    // With the anchor at the left edge, a change of the x scale makes the bar grow to the right
    // only.
    bar->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    bar->setPosition(1.f, 1.f);
    bar->setScaleX(0.f);
    bar->setColor(pollen::Color3B(0, 255, 0));
    // Negative z-orders put both bars behind the frame's own image, with the coloured bar (-1)
    // over its half-transparent background (-2).
    frame->addChild(bar, -1, TAG_BAR);

    pollen::Sprite* barBg = pollen::Sprite::createWithSpriteFrameName(FRAME_BAR);
    barBg->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    barBg->setPosition(1.f, 1.f);
    barBg->setOpacity(128);
    frame->addChild(barBg, -2, TAG_BAR_BG);

    frame->setVisible(false);
    bar->setVisible(false);
    setVisible(false);
    return true;
}

pollen::Node* RoomSprite::getBar() const {
    pollen::Node* frame = getBarFrame();
    return frame ? frame->getChildByTag(TAG_BAR) : nullptr;
}

void RoomSprite::setState(RoomState state) {
    // Kept for the comparison below: setting ROOM_STATE_EMPTY again must not replay the pop.
    const RoomState previous = m_state;
    m_state = state;
    setVisible(true);
    pollen::Node* frame = getBarFrame();
    pollen::Node* bar = getBar();
    if (frame) frame->setVisible(false);
    if (bar) bar->setVisible(false);

    switch (state) {
        case ROOM_STATE_HIDDEN:
            setVisible(false);
            break;
        case ROOM_STATE_UNBUILT:
            setSpriteFrame(FRAME_NONE);
            break;
        case ROOM_STATE_EMPTY:
            setSpriteFrame(FRAME_ROOM);
            if (previous != ROOM_STATE_EMPTY) {
                stopAllActions();
                setScale(0.9f);
                runAction(pollen::Sequence::create(
                    pollen::EaseSineOut::create(pollen::ScaleTo::create(0.1f, 1.15f)),
                    pollen::EaseSineIn::create(pollen::ScaleTo::create(0.04f, 1.0f))));
            }
            break;
        case ROOM_STATE_OCCUPIED:
            setSpriteFrame(FRAME_ROOM);
            break;
        case ROOM_STATE_AWAY:
            setSpriteFrame(FRAME_AWAY);
            break;
        case ROOM_STATE_RETURNED:
            setSpriteFrame(FRAME_RETURNED);
            break;
    }

    // The gauge appears empty in these three states and stays so until updateTimeScale is called.
    if (state == ROOM_STATE_OCCUPIED || state == ROOM_STATE_AWAY || state == ROOM_STATE_RETURNED) {
        if (frame) frame->setVisible(true);
        if (bar) {
            bar->setVisible(true);
            bar->setScaleX(0.f);
        }
    }
}

void RoomSprite::updateTimeScale(float progress, bool boosted) {
    if (m_state == ROOM_STATE_EMPTY) return;
    pollen::Node* bar = getBar();
    if (!bar) return;
    // A NaN would pass through the clamp and make the conversions to int below undefined. Infinity
    // is also shown as 0, not as a full bar.
    const float x = std::clamp(std::isfinite(progress) ? progress : 0.f, 0.f, 1.f);
    const int g = boosted ? -5 : 0;
    const int b0 = boosted ? 255 : 200;
    const int b1 = boosted ? 0 : -200;
    bar->setScaleX(x);
    // At half progress the colour is (115, 255, 100), or (115, 252, 255) when boosted, as
    // floor(-2.5) is -3. A full bar is (0, 255, 0) or (0, 250, 255).
    bar->setColor(pollen::Color3B(
        colorComponent(230 + static_cast<int>(std::floor(-230.f * x))),
        colorComponent(255 + static_cast<int>(std::floor(static_cast<float>(g) * x))),
        colorComponent(b0 + static_cast<int>(std::floor(static_cast<float>(b1) * x)))));
}

void RoomSprite::showBounce() {
    pollen::Node* frame = getBarFrame();
    if (!frame) return;
    // A quick second tap replaces the bounce under way and starts from the scale reached so far.
    frame->stopAllActions();
    // The time follows the distance left to 1.4, which keeps the speed the same: 0.06 s from scale
    // 1.0, 0.03 s from 1.2. The lower bound prevents a negative duration if the scale is already
    // above 1.4.
    const float first = std::max(0.f, (1.4f - frame->getScale()) / 0.4f * 0.06f);
    frame->runAction(pollen::Sequence::create(pollen::ScaleTo::create(first, 1.4f),
                                              pollen::ScaleTo::create(0.12f, 0.8f),
                                              pollen::ScaleTo::create(0.08f, 1.0f)));
}
