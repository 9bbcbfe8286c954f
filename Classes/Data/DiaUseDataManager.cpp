/*
 * Builds the fixed list of diamond purchases on first use and derives each entry's lock from the
 * player's level. On a level-up the order matters: updateRelease() finds newly reached entries by
 * their old locks, and updateState() then recomputes those locks. The overloads without a
 * parameter fetch the player record from the game manager and pass it on.
 */
#include "Data/DiaUseDataManager.h"

#include "Common/HNYGameManager.h"
#include "core/Log.h"

namespace {
DiaUseDataManager* s_sharedInstance = nullptr;
}

DiaUseDataManager* DiaUseDataManager::sharedInstance() {
    if (!s_sharedInstance) {
        auto* manager = new DiaUseDataManager();
        if (!manager->init()) {
            manager->release();
            return nullptr;
        }
        s_sharedInstance = manager;
    }
    return s_sharedInstance;
}

void DiaUseDataManager::purgeSharedInstance() {
    if (s_sharedInstance) s_sharedInstance->release();
    s_sharedInstance = nullptr;
}

bool DiaUseDataManager::init() {
    if (!DataManager::init()) return false;
    addEntry(DIA_USE_ID_HONEY_500, "ハニーをふやす", "ハニー×500", 1, 0);
    addEntry(DIA_USE_ID_HONEY_5500, "ハニーをふやす", "ハニー×5500", 10, 0);
    addEntry(DIA_USE_ID_SPEED, "スピードアップする", "1時間分", 3, 0);
    addEntry(DIA_USE_ID_ITEM, "アイテム量をアップする", "1時間分", 1, 6);
    addEntry(DIA_USE_ID_ENERGY, "疲れなくする", "12時間分", 1, 0);
    // The secret recipes release the species no player level reaches.
    addEntry(DIA_USE_ID_RECIPE_14, "秘密のレシピ", "No.14", 5, 5);
    addEntry(DIA_USE_ID_RECIPE_25, "秘密のレシピ", "No.25", 10, 25);
    addEntry(DIA_USE_ID_RECIPE_34, "秘密のレシピ", "No.34", 30, 55);
    // Locked from the start, so that the first level-up that opens an entry marks it new.
    updateState();
    return true;
}

void DiaUseDataManager::addEntry(unsigned int id, const char* name, const char* subName,
                                 unsigned int diamond, int releaseLevel) {
    DiaUseDataEntity* entry = DiaUseDataEntity::create();
    if (!entry) return;
    entry->setId(id);
    entry->setName(name);
    entry->setSubName(subName);
    entry->setDiamond(diamond);
    entry->setReleaseLevel(releaseLevel);
    addData(entry);
}

void DiaUseDataManager::updateState() {
    updateState(HNYGameManager::sharedInstance()->getCommonEt());
}

bool DiaUseDataManager::updateRelease() {
    return updateRelease(HNYGameManager::sharedInstance()->getCommonEt());
}

// Without a player record the locks and their texts stay as they were. An entry opens at exactly
// its release level: the one with level 6 is locked at player level 5 and open at 6, while release
// level 0 is open from the start.
void DiaUseDataManager::updateState(const HNYCommonInfoEntity* common) {
    if (!common) return;
    for (const auto& data : m_list) {
        auto* entry = static_cast<DiaUseDataEntity*>(data.get());
        entry->setLockComment("");
        entry->setLock(common->getLevel() < entry->getReleaseLevel());
        if (entry->getLock())
            entry->setLockComment(pollen::stringFormat("Lv.%dで解放", entry->getReleaseLevel()));
    }
}

// Must run before updateState(), which would clear the locks tested here. For example, an entry
// with release level 25 locked at level 24 is flagged when the level becomes 25. The lock itself
// is left alone, so a second call before updateState() returns true again.
bool DiaUseDataManager::updateRelease(const HNYCommonInfoEntity* common) {
    if (!common) return false;
    bool flagged = false;
    for (const auto& data : m_list) {
        auto* entry = static_cast<DiaUseDataEntity*>(data.get());
        if (entry->getLock() && entry->getReleaseLevel() <= common->getLevel()) {
            entry->setIsNew(true);
            flagged = true;
        }
    }
    return flagged;
}

void DiaUseDataManager::setAllEnable(bool enable) {
    for (const auto& data : m_list) static_cast<DiaUseDataEntity*>(data.get())->setEnable(enable);
}
