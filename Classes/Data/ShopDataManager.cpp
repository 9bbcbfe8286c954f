/*
 * Builds the shop's entries once, then rewrites them in place from a player record. updateState()
 * picks a helper by entry id: upgrades read a step table by current level, rooms read a price
 * table by room count, and the others only have their level lock checked. updateRelease() compares
 * the locks left by the last updateState() with the record's present level. After a level-up it
 * therefore has to run before updateState(), which would clear those locks and leave nothing to
 * flag.
 */
#include "Data/ShopDataManager.h"

#include <algorithm>

#include "Common/HNYGameManager.h"
#include "core/Log.h"

namespace {

ShopDataManager* s_sharedInstance = nullptr;

constexpr int MAX_UPGRADE_LEVEL = 6;
constexpr int MAX_ROOM = 20;

struct UpgradeStep {
    unsigned int honey;
    int releaseLevel;
};

// Indexed by the current level - 1; the last step repeats the one before, disabled.
const UpgradeStep NEST_STEPS[MAX_UPGRADE_LEVEL] = {
    {300, 3}, {800, 10}, {3000, 25}, {6000, 45}, {10000, 65}, {10000, 65},
};
const UpgradeStep GROUND_STEPS[MAX_UPGRADE_LEVEL] = {
    {500, 5}, {2000, 20}, {4000, 35}, {8000, 50}, {15000, 70}, {15000, 70},
};
// Price of the next room, indexed by the current room count - 1.
const unsigned int ROOM_PRICES[MAX_ROOM] = {
    100,  100,  100,  100,  150,  200,  300,  500,   800,   1200,
    1800, 2500, 3500, 4500, 5500, 6800, 8000, 10000, 12000, 15000,
};

// The release level itself is enough: with release level 20, level 19 is locked and level 20 is
// not. The text is written only when locked, so the caller clears it first.
void lockByLevel(ShopDataEntity* entry, int playerLevel) {
    entry->setLock(playerLevel < entry->getReleaseLevel());
    if (entry->getLock())
        entry->setLockComment(pollen::stringFormat("Lv.%dで解放", entry->getReleaseLevel()));
}

// The sub-title names the level being bought, the price comes from the level already held. A nest
// at level 2 shows "Lv.3" and takes step 1: 800 honey from player level 10. At level 6 the
// sub-title stays "Lv.6". A level outside 1..6 keeps the previous price and release level, which
// guards the table index.
void updateUpgrade(ShopDataEntity* entry, int current, const UpgradeStep* steps, int playerLevel) {
    entry->setSubName(pollen::stringFormat("Lv.%d", std::min(current + 1, MAX_UPGRADE_LEVEL)));
    if (current >= 1 && current <= MAX_UPGRADE_LEVEL) {
        const UpgradeStep& step = steps[current - 1];
        entry->setHoney(step.honey);
        entry->setReleaseLevel(step.releaseLevel);
        if (current == MAX_UPGRADE_LEVEL) entry->setEnable(false);
        if (current == MAX_UPGRADE_LEVEL - 1) entry->setEnable(true);
    }
    lockByLevel(entry, playerLevel);
}

// With 5 rooms the entry offers the 6th for ROOM_PRICES[4], 150 honey. The lock depends on the
// record's room limit, not on the player's level.
void updateRooms(ShopDataEntity* entry, const HNYCommonInfoEntity* common) {
    const int rooms = common->getRoom();
    entry->setSubName(pollen::stringFormat("%d個目", std::min(rooms + 1, MAX_ROOM)));
    entry->setLock(rooms >= common->getMaxRoom());
    if (entry->getLock()) entry->setLockComment("空きナシ");
    if (rooms >= 1 && rooms <= MAX_ROOM) entry->setHoney(ROOM_PRICES[rooms - 1]);
    if (rooms == MAX_ROOM) {
        // Every room is built: the entry is shown as finished, not as waiting for space.
        entry->setEnable(false);
        entry->setLock(false);
        entry->setLockComment("");
    }
}

}  // namespace

ShopDataManager* ShopDataManager::sharedInstance() {
    if (!s_sharedInstance) {
        auto* manager = new ShopDataManager();
        if (!manager->init()) {
            manager->release();
            return nullptr;
        }
        // Stored only after init() succeeded, so a failed attempt is tried again on the next call.
        s_sharedInstance = manager;
    }
    return s_sharedInstance;
}

void ShopDataManager::purgeSharedInstance() {
    if (s_sharedInstance) s_sharedInstance->release();
    s_sharedInstance = nullptr;
}

bool ShopDataManager::init() {
    if (!DataManager::init()) return false;
    addEntry(SHOP_ID_ROOM, "部屋をふやす", "", 0, 0);
    addEntry(SHOP_ID_NEST, "巣を広げる", "", 0, 0);
    addEntry(SHOP_ID_GROUND, "お花畑をつくる", "", 0, 0);
    addEntry(SHOP_ID_DIAMOND, "ダイヤをふやす", "ダイヤ×1", 1000, 20);
    addEntry(SHOP_ID_REWARD, "ハニーをかせぐ", "", 0, 0);
    // Replaces the blank values given above to rooms, nest and ground. Without a player record
    // they stay blank until a later updateState().
    updateState();
    return true;
}

void ShopDataManager::addEntry(unsigned int id, const char* name, const char* subName,
                               unsigned int honey, int releaseLevel) {
    ShopDataEntity* entry = ShopDataEntity::create();
    if (!entry) return;
    entry->setId(id);
    entry->setName(name);
    entry->setSubName(subName);
    entry->setHoney(honey);
    entry->setReleaseLevel(releaseLevel);
    entry->setState(SHOP_DATA_STATE_NORMAL);
    addData(entry);
}

void ShopDataManager::updateState() {
    updateState(HNYGameManager::sharedInstance()->getCommonEt());
}

bool ShopDataManager::updateRelease() {
    return updateRelease(HNYGameManager::sharedInstance()->getCommonEt());
}

void ShopDataManager::updateState(const HNYCommonInfoEntity* common) {
    if (!common) return;
    const int playerLevel = common->getLevel();
    for (const auto& data : m_list) {
        auto* entry = static_cast<ShopDataEntity*>(data.get());
        // The helpers write a lock text only for a locked entry; without this an unlocked one
        // would keep its old text.
        entry->setLockComment("");
        switch (entry->getId()) {
            case SHOP_ID_NEST:
                updateUpgrade(entry, common->getNestLevel(), NEST_STEPS, playerLevel);
                break;
            case SHOP_ID_GROUND:
                updateUpgrade(entry, common->getGroundLevel(), GROUND_STEPS, playerLevel);
                break;
            case SHOP_ID_ROOM:
                updateRooms(entry, common);
                break;
            default:
                lockByLevel(entry, playerLevel);
                break;
        }
    }
}

// Leaves the locks as they are, so calling it again before updateState() flags the same entries
// and returns true again.
bool ShopDataManager::updateRelease(const HNYCommonInfoEntity* common) {
    if (!common) return false;
    bool flagged = false;
    for (const auto& data : m_list) {
        auto* entry = static_cast<ShopDataEntity*>(data.get());
        // The rooms entry locks for want of space, not for want of level.
        if (entry->getId() == SHOP_ID_ROOM) continue;
        if (entry->getLock() && entry->getReleaseLevel() <= common->getLevel()) {
            entry->setIsNew(true);
            flagged = true;
        }
    }
    return flagged;
}
