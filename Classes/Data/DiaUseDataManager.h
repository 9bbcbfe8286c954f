#pragma once
/// What diamonds buy: honey packs, timed boosts and the secret recipes. Prices and sub-titles
/// are fixed; locks follow the player's level. Nothing here is stored.

#include "Data/DataManager.h"
#include "Data/DiaUseDataEntity.h"

class HNYCommonInfoEntity;

class DiaUseDataManager : public DataManager {
public:
    static DiaUseDataManager* sharedInstance();
    /// Drops the catalogue so the next sharedInstance() builds a fresh one. Tests only.
    static void purgeSharedInstance();

    bool init() override;
    /// Recomputes every lock from the game manager's player record.
    virtual void updateState();
    /// Flags as new every locked entry the player's level has reached; true when any was.
    virtual bool updateRelease();

    void updateState(const HNYCommonInfoEntity* common);
    bool updateRelease(const HNYCommonInfoEntity* common);
    void setAllEnable(bool enable);

    DiaUseDataEntity* getDataAtId(unsigned int id) const {
        return static_cast<DiaUseDataEntity*>(DataManager::getDataAtId(id));
    }

private:
    void addEntry(unsigned int id, const char* name, const char* subName, unsigned int diamond,
                  int releaseLevel);
};
