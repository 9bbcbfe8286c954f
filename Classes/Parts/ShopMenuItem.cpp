/*
 * Shows one shop entry as a card on top of the shared sale card. Both the first build and later
 * refreshes go through showEntry, which fills the texts and then runs the base class steps in the
 * order they depend on. Only updateDataEt writes back to the entry, by clearing its new flag.
 */
#include "Parts/ShopMenuItem.h"

#include "Common/HNYGameManager.h"
#include "Data/ShopDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

namespace {

constexpr unsigned int REWARD_ID = 4;
constexpr unsigned int DIAMOND_ID = 5;

}  // namespace

ShopMenuItem* ShopMenuItem::create(ShopDataEntity* entry, pollen::Ref* target,
                                   pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<ShopMenuItem>(entry, target, selector);
}

const char* ShopMenuItem::frameNameForId(unsigned int id) {
    switch (id) {
        case SHOP_ID_ROOM:
            return "game_list_shop_room_u.png";
        case SHOP_ID_NEST:
            return "game_list_shop_home_u.png";
        case SHOP_ID_GROUND:
            return "game_list_shop_flower_u.png";
        case SHOP_ID_REWARD:
            return "game_list_shop_reward_u.png";
        case SHOP_ID_DIAMOND:
            return "game_list_shop_diamond_u.png";
        default:
            return "";
    }
}

bool ShopMenuItem::initWithDataEt(ShopDataEntity* entry, pollen::Ref* target,
                                  pollen::SEL_MenuHandler selector) {
    if (!entry) {
        pollen::log("ShopMenuItem: no entry; no card");
        return false;
    }
    // The base has to be set up first, because the children below are added to the card it makes.
    if (!initSaleCard(target, selector)) return false;
    const float labelScale = HNYGameManager::sharedInstance()->getScale();

    pollen::LabelBMFont* subTitle = pollen::LabelBMFont::create("", "fnt_24_b_stroke.fnt");
    subTitle->setScale(0.75f * labelScale);
    subTitle->setPosition(40.f, 30.f);
    addChild(subTitle, TAG_SUB_TITLE, TAG_SUB_TITLE);

    addSaleChildren(TAG_NEW);
    // Calls showEntry rather than updateDataEt, so the flag survives building and the badge still
    // shows at the first refresh.
    showEntry(entry);
    return true;
}

void ShopMenuItem::updateDataEt(ShopDataEntity* entry) {
    if (!entry) {
        pollen::log("ShopMenuItem: refresh without an entry ignored");
        return;
    }
    // Drawn before the flag is cleared, so this refresh still shows the badge and the next one
    // hides it.
    showEntry(entry);
    if (entry->getIsNew()) entry->setIsNew(false);
    m_state = entry->getState();
}

void ShopMenuItem::showEntry(ShopDataEntity* entry) {
    const unsigned int id = entry->getId();
    showSaleEntry(entry, frameNameForId(id), "ShopMenuItem");

    pollen::LabelBMFont* subTitle = getSubTitleLabel();
    if (id == DIAMOND_ID) {
        subTitle->setVisible(false);
    } else {
        subTitle->setString(entry->getSubName());
        // Needed because a card that last showed DIAMOND_ID has its sub-title hidden.
        subTitle->setVisible(true);
    }
    getPriceLabel()->setString(id == REWARD_ID ? std::string()
                                               : pollen::stringFormat("%u", entry->getHoney()));

    // Sets the enabled flag afresh each time, which also undoes a disable left by showAffordable
    // when money was short.
    setEnabled(entry->getEnable() && !entry->getLock());
    const HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    // Having exactly the price is enough: 100 usable pays for 100, while 99 turns the price red.
    showAffordable(entry->getHoney() <= spendable(honey));
    showUnavailableMark(entry);
}

pollen::LabelBMFont* ShopMenuItem::getSubTitleLabel() const {
    return static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_SUB_TITLE));
}
