/*
 * Builds the frame shared by the detail views and handles its buttons. addBookDetailFrame must run
 * first, since the new mark is placed from the number label and paging looks up the button menu.
 * All buttons report to one selector on the view, which can pass the sender to
 * handleBookDetailClick; that tells them apart by tag and leaves showing another entry or closing
 * to the view's callbacks.
 */
#include "Scenes/BookDetailFrame.h"

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Data/DataEntity.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Sprite.h"

namespace {

constexpr int VEIL_TOUCH_PRIORITY = -130;
// One lower than the veil's, so the buttons are offered a touch first; with the order reversed the
// veil would take every tap meant for them.
constexpr int BUTTON_TOUCH_PRIORITY = -131;
constexpr uint8_t VEIL_ALPHA = 80;
constexpr float BUTTON_Y = -136.f;
constexpr float PAGING_X = 102.f;
constexpr pollen::Color3B WHITE{255, 255, 255};

// A new sprite is made for each use, because a node can have only one parent.
pollen::Sprite* pagingImage(const char* frame, bool flipped) {
    pollen::Sprite* image = pollen::Sprite::createWithSpriteFrameName(frame);
    image->setFlipX(flipped);
    return image;
}

pollen::MenuItemSprite* pagingButton(pollen::Layer* view, pollen::SEL_MenuHandler onClick, int tag,
                                     bool flipped) {
    pollen::MenuItemSprite* button = pollen::MenuItemSprite::create(
        pagingImage("game_book_detail_next_u.png", flipped),
        pagingImage("game_book_detail_next_d.png", flipped),
        pagingImage("game_book_detail_next_none.png", flipped), view, onClick);
    button->setTag(tag);
    // Relative to the menu, which sits at the screen centre. The flipped button is the previous
    // one, at -102; next is at 102. Both use the same art, mirrored.
    button->setPosition(flipped ? -PAGING_X : PAGING_X, BUTTON_Y);
    return button;
}

}  // namespace

void addBookDetailFrame(pollen::Layer* view, const char* background,
                        pollen::SEL_MenuHandler onClick) {
    const pollen::Vec2 centre = Utils::getCenterPos();

    pollen::MenuItemSprite* veil = pollen::MenuItemSprite::create(
        pollen::LayerColor::create(pollen::Color4B(0, 0, 0, VEIL_ALPHA)), nullptr, view, onClick);
    // The veil item and its menu share tag 0 without a clash, because they have different parents:
    // the item is looked up in the menu, the menu in the view.
    veil->setTag(BOOK_DETAIL_TAG_VEIL_ITEM);
    veil->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    veil->setPosition(0.f, 0.f);
    pollen::Menu* veilMenu = pollen::Menu::create(veil, nullptr);
    veilMenu->setPosition(0.f, 0.f);
    veilMenu->setTouchPriority(VEIL_TOUCH_PRIORITY);
    view->addChild(veilMenu, 0, BOOK_DETAIL_TAG_VEIL_MENU);

    pollen::Sprite* card = pollen::Sprite::createWithSpriteFrameName(background);
    card->setPosition(centre);
    view->addChild(card, BOOK_DETAIL_TAG_BACKGROUND, BOOK_DETAIL_TAG_BACKGROUND);

    pollen::MenuItemSprite* close = pollen::MenuItemSprite::create(
        pollen::Sprite::createWithSpriteFrameName("game_book_detail_close_u.png"),
        pollen::Sprite::createWithSpriteFrameName("game_book_detail_close_d.png"), view, onClick);
    close->setTag(BOOK_DETAIL_TAG_CLOSE);
    close->setPosition(0.f, BUTTON_Y);
    pollen::Menu* menu =
        pollen::Menu::create(close, pagingButton(view, onClick, BOOK_DETAIL_TAG_NEXT, false),
                             pagingButton(view, onClick, BOOK_DETAIL_TAG_PREVIOUS, true));
    menu->setPosition(centre);
    menu->setTouchPriority(BUTTON_TOUCH_PRIORITY);
    view->addChild(menu, BOOK_DETAIL_TAG_MENU, BOOK_DETAIL_TAG_MENU);

    BitmapFontLabel* number =
        addBookDetailLabel(view, BOOK_DETAIL_TAG_NUMBER, 1.5f, pollen::Vec2(0.5f, 0.5f),
                           centre + pollen::Vec2(-110.f, 136.f));
    number->setColor(WHITE);
}

BitmapFontLabel* addBookDetailLabel(pollen::Layer* view, int tag, float scale,
                                    const pollen::Vec2& anchor, const pollen::Vec2& position) {
    BitmapFontLabel* label = BitmapFontLabel::create("", "fnt_24.fnt");
    label->setScale(scale * HNYGameManager::sharedInstance()->getScale());
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    view->addChild(label, tag, tag);
    return label;
}

void addBookDetailNewMark(pollen::Layer* view, int tag) {
    pollen::Sprite* mark = pollen::Sprite::createWithSpriteFrameName("game_new_detail.png");
    mark->setAnchorPoint(pollen::Vec2(0.f, 0.5f));
    // Needs the number label from addBookDetailFrame. With the centre at (160, 240) the label is
    // at (50, 376), so the mark's left edge lands at (230, 374).
    mark->setPosition(view->getChildByTag(BOOK_DETAIL_TAG_NUMBER)->getPosition() +
                      pollen::Vec2(180, -2));
    view->addChild(mark, tag, tag);
}

BitmapFontLabel* getBookDetailLabel(const pollen::Layer* view, int tag) {
    // The cast also gives null when the tag belongs to another kind of node, so callers have to
    // check the result.
    return dynamic_cast<BitmapFontLabel*>(view->getChildByTag(tag));
}

void setBookDetailPaging(pollen::Layer* view, bool hasNext, bool hasPrevious) {
    pollen::Node* menu = view->getChildByTag(BOOK_DETAIL_TAG_MENU);
    if (!menu) return;
    if (auto* next = dynamic_cast<pollen::MenuItem*>(menu->getChildByTag(BOOK_DETAIL_TAG_NEXT)))
        next->setEnabled(hasNext);
    if (auto* previous =
            dynamic_cast<pollen::MenuItem*>(menu->getChildByTag(BOOK_DETAIL_TAG_PREVIOUS)))
        previous->setEnabled(hasPrevious);
}

void handleBookDetailClick(pollen::Ref* sender, const DataEntity* shown,
                           const std::function<bool(unsigned int id)>& showId,
                           const std::function<void()>& close) {
    if (!HNYGameScene::sharedInstance()) return;
    auto* button = dynamic_cast<pollen::Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    if (tag == BOOK_DETAIL_TAG_VEIL_ITEM) return;
    if (tag == BOOK_DETAIL_TAG_NEXT || tag == BOOK_DETAIL_TAG_PREVIOUS) {
        if (!shown) return;
        const unsigned int id = shown->getId();
        // The ids are unsigned: previous from 1 gives 0, and next from the largest value wraps to
        // 0 as well. The check below refuses both before showId is asked.
        const unsigned int target = tag == BOOK_DETAIL_TAG_NEXT ? id + 1 : id - 1;
        // A refused page ends silently, so the sound is heard only when another entry was really
        // shown.
        if (target == 0 || !showId(target)) return;
        HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CONTROL_OPEN);
        return;
    }
    // Every tag not handled above ends here, so a new button on the frame would close the view
    // unless it gets its own branch.
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CONTROL_CLOSE);
    // Called last, with nothing read afterwards, so the callback may remove the view.
    close();
}

int getBookDetailScaledValue(int value, int full) {
    if (full <= 0) {
        pollen::log("BookDetail: no full value for %d; shown as 0", value);
        return 0;
    }
    // Widened before multiplying, since an int would overflow for values above 8421504.
    const long long scaled = static_cast<long long>(value) * 255;
    // Rounded up on both sides of 0.
    if (scaled >= 0) return static_cast<int>((scaled + full - 1) / full);
    // Division drops the remainder, which for a negative value already means rounding up: -1 of
    // 100 is -2.55 and becomes -2.
    return static_cast<int>(-((-scaled) / full));
}
