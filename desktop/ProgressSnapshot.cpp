/*
 * Copies the game's live records and catalogue counts into a plain struct of numbers, so a caller
 * can keep one reading and compare it with a later one.
 */
#include "ProgressSnapshot.h"

#include "Common/HNYCommonInfoEntity.h"
#include "Common/HNYGameManager.h"
#include "Common/HNYMoneyInfoEntity.h"
#include "Data/BeeDataEntity.h"
#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"

namespace desktop {

ProgressSnapshot takeProgressSnapshot() {
    ProgressSnapshot s;
    HNYGameManager* game = HNYGameManager::sharedInstance();
    HNYCommonInfoEntity* common = game->getCommonEt();
    s.level = common->getLevel();
    s.honey = game->getMoneyEt()->getMoney();
    s.honeyEarned = game->getMoneyEt()->getMoneyTotal();
    s.diamonds = game->getDiamondEt()->getMoney();
    s.rooms = common->getRoom();
    s.nestLevel = common->getNestLevel();
    s.flowerFieldLevel = common->getGroundLevel();
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    s.speciesFound = bees->getCollectCount();
    s.itemsFound = TreasureDataManager::sharedInstance()->getCollectCount();
    // Sums the per-species counts: 5, 0 and 2 add 7. The cast is unchecked, so the list must hold
    // nothing but BeeDataEntity.
    for (const auto& entry : bees->getList())
        s.collections += static_cast<BeeDataEntity*>(entry.get())->getCount();
    return s;
}

}  // namespace desktop
