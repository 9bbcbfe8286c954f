/*
 * Makes a tab from one image and lays two overlays on it. The back overlay follows the state given
 * to setState, while the black one follows press and release, so the two change independently. The
 * tab does not select itself when pressed; its owner has to call setState.
 */
#include "Parts/TabMenuItem.h"

namespace {

const pollen::Rect OVERLAY_CAP_INSETS(7, 0, 10, 31);

pollen::Scale9Sprite* createOverlay(const char* frameName, float itemWidth) {
    pollen::Scale9Sprite* overlay =
        pollen::Scale9Sprite::createWithSpriteFrameName(frameName, OVERLAY_CAP_INSETS);
    overlay->setAnchorPoint(pollen::Vec2(0.5f, 0.f));
    // Placed by its bottom centre: on a tab 60 wide the overlay sits at x 30, y 0.
    overlay->setPosition(itemWidth * 0.5f, 0.f);
    return overlay;
}

}  // namespace

TabMenuItem* TabMenuItem::create(pollen::Node* image, pollen::Ref* target,
                                 pollen::SEL_MenuHandler selector) {
    return pollen::createWith<TabMenuItem>(
        [&](TabMenuItem* made) { return made->initWithSprite(image, target, selector); });
}

bool TabMenuItem::initWithSprite(pollen::Node* image, pollen::Ref* target,
                                 pollen::SEL_MenuHandler selector) {
    if (!image || !initWithNormalSprite(image, nullptr, nullptr, target, selector)) return false;
    const float width = getContentSize().width;
    addChild(createOverlay("game_list_tab_back.png", width), TAG_BACK_SPRITE, TAG_BACK_SPRITE);
    pollen::Scale9Sprite* black = createOverlay("game_list_tab_black.png", width);
    black->setVisible(false);
    addChild(black, TAG_BLACK_SPRITE, TAG_BLACK_SPRITE);
    // Runs once the back overlay exists, so that its visibility matches a state set earlier or the
    // unselected default.
    setState(m_state);
    return true;
}

void TabMenuItem::setState(TabMenuState state) {
    m_state = state;
    // Before the overlays are built there is nothing to show or hide; the state is still kept for
    // initWithSprite to apply.
    if (pollen::Scale9Sprite* back = getBackSprite())
        back->setVisible(state == TAB_MENU_STATE_UNSELECTED);
}

pollen::Scale9Sprite* TabMenuItem::getBackSprite() const {
    return static_cast<pollen::Scale9Sprite*>(getChildByTag(TAG_BACK_SPRITE));
}

pollen::Scale9Sprite* TabMenuItem::getBlackSprite() const {
    return static_cast<pollen::Scale9Sprite*>(getChildByTag(TAG_BLACK_SPRITE));
}

void TabMenuItem::selected() {
    MenuItemSprite::selected();
    if (pollen::Scale9Sprite* black = getBlackSprite()) black->setVisible(true);
}

void TabMenuItem::unselected() {
    MenuItemSprite::unselected();
    if (pollen::Scale9Sprite* black = getBlackSprite()) black->setVisible(false);
}
