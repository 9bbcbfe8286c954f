#pragma once
/// Forgets every game manager, the device bridge and the observers, as a new process would.
/// Shared by the tests and the benchmarks that launch the game more than once per process.

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Data/BeeDataManager.h"
#include "Data/DiaBuyDataManager.h"
#include "Data/DiaUseDataManager.h"
#include "Data/MsgManager.h"
#include "Data/ShopDataManager.h"
#include "Data/TreasureDataManager.h"
#include "core/NotificationCenter.h"

inline void purgeGameManagers() {
    HNYGameManager::purgeSharedInstance();
    HNYSoundManager::purgeSharedInstance();
    MsgManager::purgeSharedInstance();
    BeeDataManager::purgeSharedInstance();
    TreasureDataManager::purgeSharedInstance();
    ShopDataManager::purgeSharedInstance();
    DiaUseDataManager::purgeSharedInstance();
    DiaBuyDataManager::purgeSharedInstance();
    OsUtils::setSharedUtils(nullptr);
    pollen::NotificationCenter::getInstance()->clear();
}
