#pragma once
/// The honey shop: more rooms, a bigger nest, a better flower field, a diamond and the reward
/// offer. Prices, sub-titles and locks follow the player record; nothing here is stored.

#include "Data/DataManager.h"
#include "Data/ShopDataEntity.h"

class HNYCommonInfoEntity;

class ShopDataManager : public DataManager {
public:
    static ShopDataManager* sharedInstance();
    /// Drops the catalogue so the next sharedInstance() builds a fresh one. Tests only.
    static void purgeSharedInstance();

    bool init() override;
    /// Recomputes every entry from the game manager's player record.
    virtual void updateState();
    /// Flags as new every entry (but the rooms) that the player's level has made reachable
    /// while it is still locked; true when any was flagged.
    virtual bool updateRelease();

    void updateState(const HNYCommonInfoEntity* common);
    bool updateRelease(const HNYCommonInfoEntity* common);

    ShopDataEntity* getDataAtId(unsigned int id) const {
        return static_cast<ShopDataEntity*>(DataManager::getDataAtId(id));
    }

private:
    void addEntry(unsigned int id, const char* name, const char* subName, unsigned int honey,
                  int releaseLevel);
};
