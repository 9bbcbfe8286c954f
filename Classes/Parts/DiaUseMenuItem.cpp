/*
 * Shows a diamond-shop entry on a card and decides whether it can be tapped. Both the first build
 * and later refreshes go through showEntry, which reads the entry, the species data and the
 * diamond account afresh each time; only the refresh also clears the entry's new flag. The two id
 * switches map an entry to its picture and, for recipes, to its species.
 */
#include "Parts/DiaUseMenuItem.h"

#include "Common/HNYGameManager.h"
#include "Data/BeeDataManager.h"
#include "Data/DiaUseDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

DiaUseMenuItem* DiaUseMenuItem::create(DiaUseDataEntity* entry, pollen::Ref* target,
                                       pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<DiaUseMenuItem>(entry, target, selector);
}

const char* DiaUseMenuItem::frameNameForId(unsigned int id) {
    switch (id) {
        case DIA_USE_ID_HONEY_500:
            return "game_list_shop_honey_u.png";
        case DIA_USE_ID_HONEY_5500:
            return "game_list_shop_honey_02_u.png";
        case DIA_USE_ID_SPEED:
            return "game_list_shop_time_u.png";
        case DIA_USE_ID_ITEM:
            return "game_list_shop_item_u.png";
        case DIA_USE_ID_ENERGY:
            return "game_list_shop_energy_u.png";
        case DIA_USE_ID_RECIPE_14:
            return "game_list_shop_recipe_01_u.png";
        case DIA_USE_ID_RECIPE_25:
            return "game_list_shop_recipe_02_u.png";
        case DIA_USE_ID_RECIPE_34:
            return "game_list_shop_recipe_03_u.png";
        default:
            return "";
    }
}

unsigned int DiaUseMenuItem::recipeSpeciesForId(unsigned int id) {
    switch (id) {
        case DIA_USE_ID_RECIPE_14:
            return 14;
        case DIA_USE_ID_RECIPE_25:
            return 25;
        case DIA_USE_ID_RECIPE_34:
            return 34;
        default:
            return 0;
    }
}

bool DiaUseMenuItem::initWithDataEt(DiaUseDataEntity* entry, pollen::Ref* target,
                                    pollen::SEL_MenuHandler selector) {
    if (!entry) {
        pollen::log("DiaUseMenuItem: no entry; no card");
        return false;
    }
    if (!initSaleCard(target, selector)) return false;
    addSaleChildren(TAG_NEW);
    // Calls showEntry rather than updateDataEt, so building a card does not use up the new flag.
    showEntry(entry);
    return true;
}

void DiaUseMenuItem::updateDataEt(DiaUseDataEntity* entry) {
    if (!entry) {
        pollen::log("DiaUseMenuItem: refresh without an entry ignored");
        return;
    }
    showEntry(entry);
    // Cleared only after showEntry, so this refresh still shows the entry with the flag it came
    // with.
    if (entry->getIsNew()) entry->setIsNew(false);
}

// Narrows the enabled state step by step: first the entry's own flags, then the recipe check. Too
// few diamonds do not disable the card.
void DiaUseMenuItem::showEntry(DiaUseDataEntity* entry) {
    const unsigned int id = entry->getId();
    showSaleEntry(entry, frameNameForId(id), "DiaUseMenuItem");
    getPriceLabel()->setString(pollen::stringFormat("%u", entry->getDiamond()));

    setEnabled(entry->getEnable() && !entry->getLock());
    // A secret recipe sells a species once: after that it is not available.
    if (isEnabled()) {
        if (const unsigned int speciesId = recipeSpeciesForId(id)) {
            BeeDataEntity* species = BeeDataManager::sharedInstance()->getDataAtId(speciesId);
            // A species without data counts as sold too. For recipe 25, the card stays enabled
            // only while species 25 is still locked.
            if (!species || species->getState() != BEE_DATA_STATE_LOCKED) setEnabled(false);
        }
    }
    if (isEnabled()) {
        const HNYMoneyInfoEntity* diamonds = HNYGameManager::sharedInstance()->getDiamondEt();
        // A price equal to the spendable amount is affordable: 30 diamonds pay for a price of 30.
        showAffordable(entry->getDiamond() <= spendable(diamonds));
    }
    // Runs last, once the enabled state is settled.
    showUnavailableMark(entry);
}
