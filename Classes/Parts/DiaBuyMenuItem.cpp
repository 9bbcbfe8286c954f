#include "Parts/DiaBuyMenuItem.h"

#include "Common/HNYGameManager.h"
#include "Data/DiaBuyDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"
#include "core/Sprite.h"

namespace {

void addOverlay(pollen::Node* card, const char* frame, int tag) {
    pollen::Sprite* overlay = pollen::Sprite::createWithSpriteFrameName(frame);
    overlay->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    overlay->setPosition(0.f, 0.f);
    overlay->setVisible(false);
    card->addChild(overlay, tag, tag);
}

}  // namespace

DiaBuyMenuItem* DiaBuyMenuItem::create(DiaBuyDataEntity* entry, pollen::Ref* target,
                                       pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<DiaBuyMenuItem>(entry, target, selector);
}

bool DiaBuyMenuItem::initWithDataEt(DiaBuyDataEntity* entry, pollen::Ref* target,
                                    pollen::SEL_MenuHandler selector) {
    if (!entry) {
        pollen::log("DiaBuyMenuItem: no entry; no card");
        return false;
    }
    pollen::Sprite* image = pollen::Sprite::createWithSpriteFrameName(
        pollen::stringFormat("game_list_shop_purchase_%02u_u.png", entry->getId()));
    if (!initWithNormalSprite(image, nullptr, nullptr, target, selector)) return false;
    setContentSize(pollen::Size(WIDTH, HEIGHT));

    BitmapFontLabel* price = BitmapFontLabel::create("", "fnt_24.fnt");
    price->setScale(0.8f * HNYGameManager::sharedInstance()->getScale());
    price->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    price->setPosition(68.f, 15.f);
    addChild(price, TAG_PRICE, TAG_PRICE);

    addOverlay(this, "game_list_make_black.png", TAG_PRESSED);
    addOverlay(this, "game_list_make_white.png", TAG_VEIL);
    updateDataEt(entry);
    return true;
}

void DiaBuyMenuItem::updateDataEt(DiaBuyDataEntity* entry) {
    if (!entry) {
        pollen::log("DiaBuyMenuItem: refresh without an entry ignored");
        return;
    }
    getPriceLabel()->setString(entry->getMoneyStr());
    setEnabled(entry->getEnable());
}

void DiaBuyMenuItem::selected() {
    MenuItemSprite::selected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(true);
}

void DiaBuyMenuItem::unselected() {
    MenuItemSprite::unselected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(false);
}

void DiaBuyMenuItem::setEnabled(bool enabled) {
    MenuItemSprite::setEnabled(enabled);
    if (pollen::Node* veil = getChildByTag(TAG_VEIL)) veil->setVisible(!enabled);
}

BitmapFontLabel* DiaBuyMenuItem::getPriceLabel() const {
    return static_cast<BitmapFontLabel*>(getChildByTag(TAG_PRICE));
}
