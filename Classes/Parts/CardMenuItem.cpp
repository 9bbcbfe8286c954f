/*
 * Shared mechanics for cards of a fixed size: image swaps that keep that size, and overlays found
 * again by tag. A card without a given overlay is valid, because press, release and enable check
 * the lookup before using it.
 */
#include "Parts/CardMenuItem.h"

const char* CardMenuItem::markFrameName(CardMark mark) {
    switch (mark) {
        case CARD_MARK_NO_ROOM:
            return "game_list_full.png";
        case CARD_MARK_SHORT:
            return "game_list_short.png";
        case CARD_MARK_UNAVAILABLE:
        default:
            return "game_list_none.png";
    }
}

bool CardMenuItem::initCard(pollen::Node* image, pollen::Ref* target,
                            pollen::SEL_MenuHandler selector, const pollen::Size& size) {
    if (!initWithNormalSprite(image, nullptr, nullptr, target, selector)) return false;
    // The size is kept because each later image swap has to apply it again.
    m_cardSize = size;
    setContentSize(m_cardSize);
    return true;
}

void CardMenuItem::setCardImage(const std::string& frameName) {
    setNormalImage(pollen::Sprite::createWithSpriteFrameName(frameName));
    // Must follow the image swap, so the card's size does not depend on the new picture's.
    setContentSize(m_cardSize);
}

pollen::Sprite* CardMenuItem::addOverlay(const char* frameName, int tag) {
    pollen::Sprite* overlay = pollen::Sprite::createWithSpriteFrameName(frameName);
    overlay->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    overlay->setPosition(0.f, 0.f);
    overlay->setVisible(false);
    // The tag doubles as the z-order, so a veil (102) lies above the pressed overlay (101).
    addChild(overlay, tag, tag);
    return overlay;
}

void CardMenuItem::selected() {
    MenuItemSprite::selected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(true);
}

void CardMenuItem::unselected() {
    MenuItemSprite::unselected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(false);
}

void CardMenuItem::setEnabled(bool enabled) {
    MenuItemSprite::setEnabled(enabled);
    if (pollen::Node* veil = getChildByTag(TAG_VEIL)) veil->setVisible(!enabled);
}
