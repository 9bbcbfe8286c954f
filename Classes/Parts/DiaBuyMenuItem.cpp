/*
 * Builds a shop card from a product entry and keeps its price and enabled state current. Creation
 * ends in initWithDataEt, which sets up the picture, an empty price label and the overlays, then
 * has updateDataEt fill in the entry's values. Later refreshes need updateDataEt alone and leave
 * the picture as it was.
 */
#include "Parts/DiaBuyMenuItem.h"

#include "Common/HNYGameManager.h"
#include "Data/DiaBuyDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"
#include "core/Sprite.h"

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
    // The id is padded to two digits: id 3 gives game_list_shop_purchase_03_u.png.
    pollen::Sprite* image = pollen::Sprite::createWithSpriteFrameName(
        pollen::stringFormat("game_list_shop_purchase_%02u_u.png", entry->getId()));
    if (!initCard(image, target, selector, pollen::Size(WIDTH, HEIGHT))) return false;

    BitmapFontLabel* price = BitmapFontLabel::create("", "fnt_24.fnt");
    price->setScale(0.8f * HNYGameManager::sharedInstance()->getScale());
    // Anchored at its right edge, so a longer price grows to the left from x 68.
    price->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    price->setPosition(68.f, 15.f);
    addChild(price, TAG_PRICE, TAG_PRICE);

    addOverlay("game_list_make_black.png", TAG_PRESSED);
    addOverlay("game_list_make_white.png", TAG_VEIL);
    // Must follow the adding of the label, which updateDataEt fetches by tag and uses unchecked.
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

BitmapFontLabel* DiaBuyMenuItem::getPriceLabel() const {
    return static_cast<BitmapFontLabel*>(getChildByTag(TAG_PRICE));
}
