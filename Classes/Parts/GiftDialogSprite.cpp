/*
 * Shows the daily gift card on top of the base dialog. init lays out all ten stamps, the gift
 * picture, the text and the OK menu once; show then sets them for a given day and gift, starts the
 * landing of the newest stamp and opens the dialog. The veil and the OK button both lead to close,
 * which acts once per opening through the base's closing flag. Picture and text come from one
 * table, which the static getters read as well.
 */
#include "Parts/GiftDialogSprite.h"

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Utils/BitmapFontLabel.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/SpriteFrameCache.h"

namespace {

constexpr int STAMPS_PER_ROW = 5;
constexpr float STAMP_STEP_X = 53.f;
constexpr float STAMP_STEP_Y = 55.f;
constexpr float STAMP_LEFT = -106.f;
constexpr float STAMP_TOP = -15.f;
constexpr float OK_BUTTON_Y = 43.f;
const pollen::Vec2 GIFT_TEXT_POS(215.f, 222.f);

struct PresentLook {
    const char* frame;
    const char* text;
};

// Must keep the order of PresentType from PRESENT_TYPE_DIAMOND_1 on, because lookOf uses the type
// minus one as index.
const PresentLook PRESENT_LOOKS[] = {
    {"game_daily_diamond_01.png", "ダイヤ ×1"},
    {"game_daily_diamond_02.png", "ダイヤ ×2"},
    {"game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
    {"game_daily_diamond_piece_02.png", "ダイヤのかけら ×2"},
};

const PresentLook* lookOf(int type) {
    // The range check keeps PRESENT_TYPE_NONE and values above 4 out of the table. Type 3 gives
    // index 2, the single diamond piece.
    if (type < PRESENT_TYPE_DIAMOND_1 || type > PRESENT_TYPE_DIAMOND_PIECE_2) return nullptr;
    return &PRESENT_LOOKS[type - 1];
}

}  // namespace

const char* GiftDialogSprite::getPresentFrameName(int type) {
    const PresentLook* look = lookOf(type);
    return look ? look->frame : nullptr;
}

const char* GiftDialogSprite::getPresentText(int type) {
    const PresentLook* look = lookOf(type);
    return look ? look->text : nullptr;
}

GiftDialogSprite* GiftDialogSprite::create() {
    return pollen::createWithInit<GiftDialogSprite>();
}

bool GiftDialogSprite::init() {
    if (!DialogSprite::init()) return false;
    pollen::Sprite* dialog = getDialogSprite();
    dialog->setSpriteFrame("game_daily.png");
    const pollen::Size size = dialog->getContentSize();
    const pollen::Vec2 c(size.width * 0.5f, size.height * 0.5f);

    for (int i = 0; i < STAMP_COUNT; ++i) {
        pollen::Sprite* stamp = pollen::Sprite::createWithSpriteFrameName("game_daily_stamp.png");
        // Offsets from the card's centre, five to a row. Stamp 7 is column 2 of row 1: x is 2 * 53
        // - 106 = 0 and y is -55 - 15 = -70. The row relies on integer division.
        stamp->setPosition(c + pollen::Vec2((i % STAMPS_PER_ROW) * STAMP_STEP_X + STAMP_LEFT,
                                            -(i / STAMPS_PER_ROW) * STAMP_STEP_Y + STAMP_TOP));
        stamp->setVisible(false);
        // Tags run from 100 to 109, which is how getStamp finds a stamp by its index.
        dialog->addChild(stamp, TAG_STAMP + i, TAG_STAMP + i);
    }

    pollen::MenuItemSprite* ok = pollen::MenuItemSprite::create(
        pollen::Sprite::createWithSpriteFrameName("game_btn_ok_u.png"),
        pollen::Sprite::createWithSpriteFrameName("game_btn_ok_d.png"), this,
        POLLEN_MENU_SELECTOR(GiftDialogSprite::onPopupTapped));
    ok->setPosition(c.x, OK_BUTTON_Y);
    pollen::Menu* menu = pollen::Menu::create();
    menu->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    menu->setPosition(0.f, 0.f);
    // Ahead of the veil's priority, since the veil covers the whole screen, this button included.
    menu->setTouchPriority(TOUCH_PRIORITY_BUTTON);
    menu->addChild(ok, 0, TAG_OK_BUTTON);
    dialog->addChild(menu, TAG_OK_MENU, TAG_OK_MENU);

    pollen::Sprite* picture = pollen::Sprite::create();
    picture->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    picture->setPosition(0.f, 0.f);
    dialog->addChild(picture, TAG_GIFT_PICTURE, TAG_GIFT_PICTURE);

    BitmapFontLabel* text = BitmapFontLabel::create("", "fnt_24.fnt");
    text->setScale(HNYGameManager::sharedInstance()->getScale());
    text->setAnchorPoint(pollen::Vec2(0.5f, 0.5f));
    text->setPosition(GIFT_TEXT_POS);
    dialog->addChild(text, TAG_GIFT_TEXT, TAG_GIFT_TEXT);
    return true;
}

pollen::Sprite* GiftDialogSprite::getStamp(int index) const {
    pollen::Sprite* dialog = getDialogSprite();
    if (!dialog || index < 0 || index >= STAMP_COUNT) return nullptr;
    return dynamic_cast<pollen::Sprite*>(dialog->getChildByTag(TAG_STAMP + index));
}

pollen::Sprite* GiftDialogSprite::getGiftPicture() const {
    pollen::Sprite* dialog = getDialogSprite();
    return dialog ? dynamic_cast<pollen::Sprite*>(dialog->getChildByTag(TAG_GIFT_PICTURE))
                  : nullptr;
}

BitmapFontLabel* GiftDialogSprite::getGiftText() const {
    pollen::Sprite* dialog = getDialogSprite();
    return dialog ? dynamic_cast<BitmapFontLabel*>(dialog->getChildByTag(TAG_GIFT_TEXT)) : nullptr;
}

// Can be called again on the same dialog: every stamp is reset before the new day is applied. An
// unknown gift type still opens the dialog, without picture or text.
void GiftDialogSprite::show(int day, PresentType type) {
    if (day < 1 || day > STAMP_COUNT) {
        pollen::log("GiftDialogSprite: day %d is outside the cycle; shown as day 1", day);
        // Days count from 1, so both 0 and 11 fall back to 1.
        day = 1;
    }
    for (int i = 0; i < STAMP_COUNT; ++i) {
        pollen::Sprite* stamp = getStamp(i);
        if (!stamp) continue;
        // Stops a landing left over from an earlier opening, whose sound callback could still
        // fire; opacity and scale are restored because it may have stopped halfway.
        stamp->stopAllActions();
        // For day 3, stamps 0, 1 and 2 are visible, and stamp 2 is the one that lands below.
        stamp->setVisible(i < day);
        stamp->setOpacity(255);
        stamp->setScale(1.f);
    }
    // Today's stamp lands once the card has popped in.
    if (pollen::Sprite* today = getStamp(day - 1)) {
        // Already made visible by the loop, so zero opacity is what hides it until the landing
        // starts.
        today->setOpacity(0);
        today->setScale(2.f);
        // The 0.3 second wait outlasts the card's 0.15 second pop. The stamp then shrinks from 2
        // to 0.85 while fading in, the sound plays at about 0.6 seconds, and it springs back to
        // full size by 0.7.
        today->runAction(pollen::Sequence::create(
            pollen::DelayTime::create(0.3f),
            pollen::Spawn::create(pollen::ScaleTo::create(0.3f, 0.85f),
                                  pollen::FadeIn::create(0.3f)),
            pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(GiftDialogSprite::onShowSound)),
            pollen::ScaleTo::create(0.1f, 1.f)));
    }

    const PresentLook* look = lookOf(type);
    if (!look) pollen::log("GiftDialogSprite: unknown gift type %d", static_cast<int>(type));
    if (pollen::Sprite* picture = getGiftPicture()) {
        picture->setVisible(look != nullptr);
        if (look) picture->setSpriteFrame(look->frame);
    }
    if (BitmapFontLabel* text = getGiftText()) text->setString(look ? look->text : "");

    m_isClosing = false;
    // The base show runs fadeIn; this class's two-argument show is an overload, not an override of
    // it.
    DialogSprite::show();
}

void GiftDialogSprite::onShowSound() {
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_DAILY);
}

void GiftDialogSprite::onBlackTapped(pollen::Ref* /*sender*/) {
    close();
}

void GiftDialogSprite::onPopupTapped(pollen::Ref* /*sender*/) {
    close();
}

// The dialog stays on screen while the veil fades, so a second tap can still arrive; the flag
// keeps it from restarting the fade and the sound. fadeIn clears the flag at the next opening.
void GiftDialogSprite::close() {
    if (m_isClosing) return;
    fadeOut();
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CONTROL_CLOSE);
    m_isClosing = true;
}
