/*
 * Builds a book card and keeps it in step with its item. Each refresh sets the badge and count,
 * while the costlier picture work is skipped as long as the state stays the same. m_state and
 * m_isShown carry that decision from one refresh to the next.
 */
#include "Parts/TreasureMenuItem.h"

#include "Common/HNYGameManager.h"
#include "Data/TreasureDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

TreasureMenuItem* TreasureMenuItem::create(TreasureDataEntity* entity, pollen::Ref* target,
                                           pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<TreasureMenuItem>(entity, target, selector);
}

bool TreasureMenuItem::initWithDataEt(TreasureDataEntity* entity, pollen::Ref* target,
                                      pollen::SEL_MenuHandler selector) {
    if (!entity) {
        pollen::log("TreasureMenuItem: no item; no card");
        return false;
    }
    if (!initCard(pollen::Sprite::create(), target, selector, pollen::Size(WIDTH, HEIGHT)))
        return false;
    // The id is padded to two digits: 7 gives game_book_detail_item_07.png.
    addPictureChildren(pollen::stringFormat("game_book_detail_item_%02u.png", entity->getId()),
                       45.f, 25.f, 58.f);

    BitmapFontLabel* count = BitmapFontLabel::create("", "fnt_24.fnt");
    count->setScale(0.8f * HNYGameManager::sharedInstance()->getScale());
    count->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    count->setPosition(68.f, 14.f);
    addChild(count, TAG_COUNT, TAG_COUNT);

    addOverlay("game_list_book_black.png", TAG_PRESSED);

    // Comes after the children are added, because the refresh uses the count label without a null
    // check.
    updateDataEt(entity);
    m_state = entity->getState();
    return true;
}

void TreasureMenuItem::updateDataEt(TreasureDataEntity* entity) {
    if (!entity) {
        pollen::log("TreasureMenuItem: refresh without an item ignored");
        return;
    }
    getChildByTag(TAG_NEW)->setVisible(entity->getIsNew());
    static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_COUNT))
        ->setString(pollen::stringFormat("%u", entity->getCount()));
    // Pictures and names are only rebuilt when the item has been found meanwhile.
    if (m_isShown && entity->getState() == m_state) return;

    const bool discovered = entity->getState() == TREASURE_DATA_STATE_FOUND;
    setCardImage(discovered ? "game_list_book_item_u.png" : "game_list_book_item_none_u.png");
    showPicture(entity->getId(), entity->getName(), discovered);
    m_state = entity->getState();
    m_isShown = true;
}
