/*
 * Builds one species card and refreshes it from its data entity. Initialisation sets up an empty
 * base image, the picture children and the pressed overlay, then hands over to the same refresh
 * that later updates use, so the card's look is decided in one place.
 */
#include "Parts/BuzzkinMenuItem.h"

#include "Data/BeeDataEntity.h"
#include "core/Log.h"

BuzzkinMenuItem* BuzzkinMenuItem::create(BeeDataEntity* entity, pollen::Ref* target,
                                         pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<BuzzkinMenuItem>(entity, target, selector);
}

bool BuzzkinMenuItem::initWithDataEt(BeeDataEntity* entity, pollen::Ref* target,
                                     pollen::SEL_MenuHandler selector) {
    if (!entity) {
        pollen::log("BuzzkinMenuItem: no species; no card");
        return false;
    }
    if (!initCard(pollen::Sprite::create(), target, selector, pollen::Size(WIDTH, HEIGHT)))
        return false;
    // The number is padded to two digits, so id 7 asks for game_buzzkin_07.png. These children
    // come before the refresh, which looks up the TAG_NEW child straight away.
    addPictureChildren(pollen::stringFormat("game_buzzkin_%02u.png", entity->getId()), 40.f, 19.f,
                       58.f);
    addOverlay("game_list_book_black.png", TAG_PRESSED);

    updateDataEt(entity);
    m_state = entity->getState();
    return true;
}

void BuzzkinMenuItem::updateDataEt(BeeDataEntity* entity) {
    if (!entity) {
        pollen::log("BuzzkinMenuItem: refresh without a species ignored");
        return;
    }
    getChildByTag(TAG_NEW)->setVisible(entity->getIsBeeNew());
    // Pictures and names are only rebuilt when the species has been discovered meanwhile.
    if (m_isShown && entity->getState() == m_state) return;

    const bool discovered = entity->getState() == BEE_DATA_STATE_COLLECTED;
    setCardImage(pollen::stringFormat("game_list_book%s_u.png", discovered ? "" : "_none"));
    showPicture(entity->getId(), entity->getName(), discovered);
    m_state = entity->getState();
    m_isShown = true;
}
